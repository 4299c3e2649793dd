#pragma once
// The About box: version, build date, the engine's decoder versions, the
// description, the contributors, the feedback form and a forced update check.
#include <functional>
#include <string>

namespace kq {

// The engine's two decoder version texts (FFmpeg, libavcodec).
using TDecoderVersions = std::function<void(std::wstring& ffmpeg, std::wstring& libavcodec)>;

// Makes command 452 show the box.
void InstallAboutWindow(TDecoderVersions versions);
void UninstallAboutWindow();

}  // namespace kq
