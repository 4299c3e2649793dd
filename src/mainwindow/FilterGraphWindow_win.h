#pragma once
// TfrFilters: the playing file's DirectShow graph as boxes in rows joined by
// arrows, the selected filter's registry facts beside it, and its property
// pages on a double click.
#include <windows.h>

namespace kq {

class CKQPlayerVideo;

// Modal over `owner`; nothing without an engine graph.
void ShowFilterGraph(HWND owner, CKQPlayerVideo& video);

}  // namespace kq
