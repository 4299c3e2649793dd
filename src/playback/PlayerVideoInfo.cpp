// Media information calls (also from the playlist refresh thread), graph
// filters, and the seek preview.
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::LB;
using engine::OutText;

// Starts a session that keeps mediaInfoLock_ held after returning, so that another thread cannot
// open a different file between this thread's MIGet calls. A successful open must be followed by
// MIClose on the same thread.
bool CKQPlayerVideo::MIOpen(const std::wstring& fileName) {
  if (!GrBuilder || !GrBuilder->System_ExtMediaInfoOpen) return false;
  // A thread that already owns the session must not lock again, as std::mutex is not recursive.
  // Such a repeated open adds no count: one MIClose ends the session. The owner is written only
  // after locking, or it would replace the id of the thread still holding the lock.
  if (mediaInfoOwner_ != std::this_thread::get_id()) {
    mediaInfoLock_.lock();
    mediaInfoOwner_ = std::this_thread::get_id();
  }
  const bool opened = GrBuilder->System_ExtMediaInfoOpen(fileName.c_str()) == 0;
  if (!opened) ReleaseMediaInfo();  // callers do not close after a failed open
  return opened;
}

// Inside a session the lock is already held and is left alone. Any other thread waits here until
// the session ends, then holds the lock for this one query.
std::wstring CKQPlayerVideo::MIGet(int32_t streamKind, int32_t streamNumber, const std::wstring& parameter) {
  if (!GrBuilder || !GrBuilder->System_GetExtMediaInfo) return {};
  std::unique_lock<std::mutex> lock(mediaInfoLock_, std::defer_lock);
  if (mediaInfoOwner_ != std::this_thread::get_id()) lock.lock();
  // Cover_Data is returned through the same call as text, but with a buffer size of its own.
  OutText text(SameTextAscii(parameter, L"Cover_Data") ? kCoverDataTextBytes : kMediaInfoTextBytes);
  GrBuilder->System_GetExtMediaInfo(streamKind, streamNumber, parameter.c_str(), text.Ref());
  return text.Text();
}

// Returns true only when the library reports 0. The owner's call ends its session; a call from
// another thread waits for the running session and then closes under a lock of its own.
bool CKQPlayerVideo::MIClose() {
  if (!GrBuilder || !GrBuilder->System_ExtMediaInfoClose) {
    // The lock must be given up even when the table has no close call, or other threads would wait
    // forever. For a thread that is not the owner this does nothing.
    ReleaseMediaInfo();
    return false;
  }
  if (mediaInfoOwner_ == std::this_thread::get_id()) {
    // The library closes before the lock is released, so no other thread can open in between and
    // have its file closed.
    const bool closed = GrBuilder->System_ExtMediaInfoClose() == 0;
    ReleaseMediaInfo();
    return closed;
  }
  std::lock_guard<std::mutex> lock(mediaInfoLock_);
  return GrBuilder->System_ExtMediaInfoClose() == 0;
}

void CKQPlayerVideo::ReleaseMediaInfo() {
  if (mediaInfoOwner_ != std::this_thread::get_id()) return;
  // Cleared while still locked: once unlocked, another thread may enter its own id, which a later
  // clear would wipe out.
  mediaInfoOwner_ = std::thread::id();
  mediaInfoLock_.unlock();
}

IFilterGraph* CKQPlayerVideo::GetGraph() {
  IFilterGraph* graph = nullptr;
  if (!GrBuilder || !GrBuilder->System_GetGraph) return nullptr;
  // Negative results are failures, as usual with COM, and give null like a table without the call.
  return GrBuilder->System_GetGraph(&graph) < 0 ? nullptr : graph;
}

int32_t CKQPlayerVideo::GetFiltersCount(bool countSkipped) {
  int32_t n = 0;
  // The count stays 0 when the export is absent.
  if (GrBuilder && GrBuilder->Filters_GetFiltersCount) GrBuilder->Filters_GetFiltersCount(LB(countSkipped), &n);
  return n;
}

// Always yields a name to show: the fixed text stands in when the export is absent or the call
// fails. The index is 8 bits wide, so 256 would arrive as 0.
std::wstring CKQPlayerVideo::GetFilterName(uint8_t idx, bool countSkipped) {
  if (!GrBuilder || !GrBuilder->Filters_GetFilterName) return L"Mysterious Decoder";
  OutText text(kNameTextBytes);
  if (GrBuilder->Filters_GetFilterName(idx, LB(countSkipped), text.Ref()) < 0) {
    LogWrite(L"CKQPlayerVideo.GetFilterName: Failed");
    return L"Mysterious Decoder";
  }
  return text.Text();
}

bool CKQPlayerVideo::FilterHasPropertyPage(int32_t idx, bool countSkipped) {
  LongBool v = 0;
  if (GrBuilder && GrBuilder->Filters_HasPropertyPage) GrBuilder->Filters_HasPropertyPage(idx, LB(countSkipped), &v);
  return v != 0;
}

bool CKQPlayerVideo::FilterHasPropertyPageEx(const TGUID& clsid) {
  LongBool v = 0;
  if (GrBuilder && GrBuilder->Filters_HasPropertyPageEx) GrBuilder->Filters_HasPropertyPageEx(clsid, &v);
  return v != 0;
}

void CKQPlayerVideo::FiltersShowProps2(const std::wstring& filterName, int32_t filtIndex, RendererWindow wnd,
                                       bool countSkipped) {
  if (!GrBuilder || !GrBuilder->Filters_ShowFilterProperty) return;
  // Without a window from the caller the page belongs to the main window.
  GrBuilder->Filters_ShowFilterProperty(filterName.c_str(), wnd ? wnd : host_->MainWindowHandle(), filtIndex,
                                        LB(countSkipped));
}

// Uses helpContext as the filter index, counted with skipped filters included, so the caller must
// number its filters the same way. The name is looked up first because the property call takes
// both. The mouse gesture is cleared whether or not a page was shown.
void CKQPlayerVideo::FiltersShowProps(int32_t helpContext) {
  if (GrBuilder && GrBuilder->Filters_GetFilterName && GrBuilder->Filters_ShowFilterProperty) {
    OutText text(kNameTextBytes);
    if (GrBuilder->Filters_GetFilterName(helpContext, LB(true), text.Ref()) >= 0) {
      const std::wstring name = text.Text();
      GrBuilder->Filters_ShowFilterProperty(name.c_str(), host_->MainWindowHandle(), helpContext, LB(true));
    }
  }
  host_->ClearMouseGesture();
  LogWrite(L"__DisableFiltersShowProps");
}

void CKQPlayerVideo::FiltersShowPropsEx(const TGUID& clsid, RendererWindow parent) {
  if (GrBuilder && GrBuilder->Filters_ShowFilterPropertyEx) GrBuilder->Filters_ShowFilterPropertyEx(clsid, parent);
}

void CKQPlayerVideo::ShowInternalFilterProps(const TGUID& clsid, RendererWindow parent) {
  if (GrBuilder && GrBuilder->Filters_ShowInternalFilterPropertyPage)
    GrBuilder->Filters_ShowInternalFilterPropertyPage(clsid, parent);
}

int32_t CKQPlayerVideo::FiltersSubProps_GetCount(int32_t idx) {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Filters_MP_GetCount) GrBuilder->Filters_MP_GetCount(idx, &n);
  return n;
}

void CKQPlayerVideo::FiltersSubProps_GetName(int32_t filterIdx, int32_t streamIdx, std::wstring& filtName,
                                             int32_t& filtGroup, int32_t& streamState) {
  // Set before the early return, so a caller reads an empty name and -1 for both numbers rather
  // than leftovers from a previous stream.
  filtName.clear();
  filtGroup = streamState = -1;
  if (!GrBuilder || !GrBuilder->Filters_MP_GetName) return;
  const wchar_t* name = nullptr;  // the library's own text
  GrBuilder->Filters_MP_GetName(filterIdx, streamIdx, &name, &filtGroup, &streamState);
  // Copied because the text belongs to the library; a null pointer leaves the name empty.
  if (name) filtName = name;
}

void CKQPlayerVideo::FiltersSubsProps_SwitchStream(int32_t newStreamIdx, int32_t filterIdx) {
  // While a URL is playing the request is dropped without a message.
  if (!GrBuilder || !GrBuilder->Filters_MP_SetStream || IsURLPlaying) return;
  // Starts as failure, so a call that never writes it also brings up the failure text.
  int32_t succeeded = 0;
  GrBuilder->Filters_MP_SetStream(newStreamIdx, filterIdx, &succeeded);
  if (succeeded == 0) host_->OsdInfo(LangStr(L"SubProps.Failed"), 0);
}

std::wstring CKQPlayerVideo::GetDXVADesc() {
  int32_t v = 0;
  if (GrBuilder && GrBuilder->DXVA_GetDescription) GrBuilder->DXVA_GetDescription(&v);
  // Only the value 1 gives the label; a table without the call leaves 0 and so an empty text.
  return v == 1 ? L"[DXVA]" : L"";
}

std::wstring CKQPlayerVideo::GetFFMpegVer() {
  if (!GrBuilder || !GrBuilder->System_GetFFMpegCompiler) return {};
  OutText text(kNameTextBytes);
  GrBuilder->System_GetFFMpegCompiler(text.Ref());
  return text.Text();
}

std::wstring CKQPlayerVideo::GetLibAVCVer() {
  if (!GrBuilder || !GrBuilder->System_GetLibAVCVersion) return {};
  OutText text(kNameTextBytes);
  GrBuilder->System_GetLibAVCVersion(text.Ref());
  return text.Text();
}

void CKQPlayerVideo::PreviewSetPosition(int64_t value, bool time_Enabled, int32_t time_size, TVideoColor time_TxtClr,
                                        LongBool time_TxtBold, TVideoColor time_TxtBrdClr, TVideoColor time_BgClr,
                                        bool time_BgClrUse, bool time_TxtBrdClrUse, int32_t& showPreview,
                                        bool respectShowPreview, bool useKeyFrame) {
  // On this return showPreview keeps the value the caller gave it, so the caller should set it
  // beforehand.
  if (!GrBuilder || !GrBuilder->Playback_PreviewSetPosition || Settings.stMouseAllowPreview <= 0 ||
      !host_->SeekPreviewAvailable())
    return;
  // Text and background colours below 2 are raised to 2, so black (0) goes out as 2 and 0xFFFFFF
  // is unchanged. The border colour is passed as given.
  GrBuilder->Playback_PreviewSetPosition(value, LB(time_Enabled), time_size, time_TxtClr < 2 ? 2 : time_TxtClr,
                                         time_TxtBold, time_TxtBrdClr, time_BgClr < 2 ? 2 : time_BgClr,
                                         LB(time_BgClrUse), LB(time_TxtBrdClrUse), &showPreview,
                                         LB(respectShowPreview), LB(useKeyFrame));
}

void CKQPlayerVideo::PreviewUpdateVideo(int32_t allowPreview) {
  // Goes by the caller's value and not by Settings.stMouseAllowPreview, which PreviewSetPosition
  // reads.
  if (allowPreview > 0 && GrBuilder && GrBuilder->Video_PreviewUpdatePosition)
    GrBuilder->Video_PreviewUpdatePosition();
}

void CKQPlayerVideo::UpdateMessagePreview() {
  if (GrBuilder && GrBuilder->Video_PreviewUpdateMessage) GrBuilder->Video_PreviewUpdateMessage();
}

void CKQPlayerVideo::PreviewFormHide() {
  if (GrBuilder && GrBuilder->Video_PreviewFormHide) GrBuilder->Video_PreviewFormHide();
}

}  // namespace kq
