// KQ.exe in a fresh portable folder: started once so that it writes its
// defaults, then again with one clip as its list, and asked to play it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
#include "BenchClock.h"

struct PlayerWithClip {
  kq::test::PortablePlayerFolder folder;
  std::unique_ptr<kq::test::TestProcess> process;
  HWND main = nullptr;
  // Runs once the window is there, before the clip is asked to play.
  std::function<void(HWND)> beforePlay;

  static void Post(HWND window, int id) { PostMessageW(window, kq::WM_KQCOMMAND, id, 0); }

  // True once `playing` says the window plays; false, with the reason
  // printed under the bench's name, when the window or the playing does not come.
  template <class Playing>
  bool Start(const char* bench, const std::wstring& clip, Playing playing) {
    folder.AddOpenSsl();
    {
      kq::test::TestProcess first(folder.Exe(), L"", folder.Path());
      if (HWND w = kq::test::WaitForMainWindow(first)) Post(w, kq::KQC_APPLICATION_EXIT);
      first.WaitForExit(30000);
    }
    folder.WriteFile(L"KQ.kqp", kq::test::Utf16FileBytes(clip + L"\r\n\r\n"));
    process = std::make_unique<kq::test::TestProcess>(folder.Exe(), L"", folder.Path());
    main = kq::test::WaitForMainWindow(*process);
    if (!main) {
      std::printf("%s: no main window\n", bench);
      return false;
    }
    if (beforePlay) beforePlay(main);
    Post(main, kq::KQC_PLAYBACK_PLAY);
    const double t0 = NowMs();
    while (!playing(main)) {
      if (NowMs() - t0 > 30000) {
        std::printf("%s: the clip did not play\n", bench);
        return false;
      }
      Sleep(50);
    }
    return true;
  }
};
