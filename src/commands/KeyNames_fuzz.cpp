// Key texts come from the preferences file, which users edit by hand.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"

// Builds the text from byte pairs, low byte first, and drops an odd last byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  const kq::THotKey keyboard = kq::ParseHotKey(text, false);
  const kq::THotKey media = kq::ParseHotKey(text, true);
  // The parser tries no code above 255, and its three modifier bits add up to 7 at most.
  if (keyboard.key > 255 || media.key > 255 || keyboard.modifiers > 7) __builtin_trap();
  (void)kq::TCommandCenter::ExtractCmdNum(text);
  (void)kq::SameKeyText(text, kq::VirtualKeyName(static_cast<std::uint16_t>(size), kq::ssCtrl));
  return 0;
}
