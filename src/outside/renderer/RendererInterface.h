/*
 * Fixes the binary contract between two separately built modules, so sizes, offsets and signatures
 * here must be the same on both sides. Records are made of fixed-width fields and cross the border
 * by pointer, or by value for the rectangle and the identifier. KQ_EXPORT_TYPE turns each
 * signature into a function type and a pointer type, and KQ_RENDERER_EXPORTS pairs each export
 * with a field name, so a user can expand the list into members or lookups. A new export needs its
 * type, its line in the list and a higher kRendererExportCount.
 */
#pragma once
// The one header the player and the renderer library share: the records they
// exchange, the exports' function types and the output-buffer sizes.
//
// The records keep the maker's field order and meanings. On x86_64 a pointer
// takes 8 bytes and is 8-aligned, so records holding text pointers grow and
// their later offsets move; the static_asserts below pin every layout.
// Every export returns a 32-bit HRESULT-like result (negative = failure).
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
// Placed between the return type and the name, both in the function types here and in the
// definitions of the exports. On x86_64 Windows the compiler accepts the word and uses the one
// native convention; on other systems the macro is empty, so the header still compiles there.
#define KQ_RENDERER_CALL __stdcall
#else
#define KQ_RENDERER_CALL
#endif

// Declared in the global namespace, before kq opens, because the DirectShow type lives there.
// Inside kq the same line would make a different type, and the pointer given out by
// Lib_System_GetGraph would not match the real interface. The forward declaration is enough, as
// the header uses the name for a pointer only.
struct IFilterGraph;

namespace kq {

using LongBool = int32_t;  // written as -1 / 0, any non-zero reads as true
using TVideoColor = int32_t;    // 0x00BBGGRR
using RendererWindow = void*;  // HWND

// Window message the library posts to the event window for each queued event.
constexpr uint32_t kRendererEventMessage = 0x0400 + 11;

// Output texts: the caller passes the address of its buffer pointer, the
// library writes zero-terminated UTF-16 into the buffer and never more than
// these many bytes, terminator included (cut texts stay terminated).
constexpr size_t kNameTextBytes = 512;        // stream, angle, chapter, language, filter names, versions
// In bytes, not characters: 1024 bytes are 512 UTF-16 units, which leaves 511 for the text and one
// for the terminator.
constexpr size_t kLongTextBytes = 1024;       // subtitle stream names, radio texts, subtitle lines
// Room for 2560000 UTF-16 units with the terminator. A buffer of this size belongs on the heap,
// since it is larger than the usual thread stack.
constexpr size_t kMediaInfoTextBytes = 5120000;
// The caller has to choose the size by the parameter it asks for: a buffer of kMediaInfoTextBytes
// is too short for what the library may write for "Cover_Data". This one holds 22560000 UTF-16
// units.
constexpr size_t kCoverDataTextBytes = 45120000;  // media information asked for "Cover_Data"

// Has the field order and widths of the Windows RECT, four 32-bit values from offset 0. It is used
// in three ways: by value as an input of the two CulcDrawRect exports, by pointer for their
// result, and embedded as the first 16 bytes of TSubsSetup. A change here therefore alters two
// signatures and moves every later field of that record.
struct TVideoRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(TVideoRect) == 16);

// Has the layout of the Windows GUID: 4 + 2 + 2 + 8 bytes with no padding, so the fields can be
// copied across one to one. It stands in for that type so that the header needs no Windows
// include. The property page exports ending in Ex, and the internal one, take it by value, which
// makes its size part of their calling convention.
struct TGUID {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
};
static_assert(sizeof(TGUID) == 16);

// Filled by Lib_Video_GetFormat through the caller's pointer. The two 32-bit fields take exactly 8
// bytes, so the double after them is aligned without padding.
struct TVideoFormat {
  int32_t width;
  int32_t height;
  double ar;
};
// The offset is checked as well as the size because a field put before ar could move it; both
// sides must read the double from byte 8.
static_assert(sizeof(TVideoFormat) == 16 && offsetof(TVideoFormat, ar) == 8);

// Read and written whole by Lib_Video_GetParams and Lib_Video_SetParams. The ratio and zoom fields
// are 4-byte floats, unlike the double in TVideoFormat, so a value carried from one record to the
// other needs a conversion and loses precision.
struct TVideoSetup {
  int32_t pref_aspect_ratio;
  float aspect_ratio;
  float x_zoom;
  float y_zoom;
  int32_t x_pan;
  int32_t y_pan;
};
// Six fields of 4 bytes make 24, with the last one at 20. Widening one of the floats to double
// would break both checks.
static_assert(sizeof(TVideoSetup) == 24 && offsetof(TVideoSetup, y_pan) == 20);

// Eight flags handed over by Lib_Video_UpdateRendererParams, which has no matching getter in this
// interface. Each takes 4 bytes and should be tested against zero: a flag that is set arrives as
// -1, so a comparison with 1 would miss it.
struct TVideoRendererParams {
  // The order of the names in this one declaration sets the offsets: Vsync is at 0, AccurVSync at
  // 4, and so on up to 28. Two names swapped in the middle would keep the size and the last
  // offset, so the checks below would still pass while the two sides read different flags.
  LongBool Vsync, AccurVSync, AlterVSync, FlushGPUBeforeVSync, FlushGPUAfterPresent, FlushGPUWait,
      EnableFrameTimeCorrection, Use16235OutputRange;
};
static_assert(sizeof(TVideoRendererParams) == 32 &&
              offsetof(TVideoRendererParams, Use16235OutputRange) == 28);

// Exchanged whole by Lib_Sound_GetParams and Lib_Sound_SetParams. To change one value, a caller
// should start from a filled record, as the setter has no way to tell which fields were meant.
struct TAudioSetup {
  LongBool use_strim_switcher;
  int32_t audio_time_shift;
  LongBool normalize_recover;
  int32_t normalize_method;
  int32_t norm_regain_step;
  int32_t norm_regain_threshold;
  int32_t norm_factor;
  int32_t boost;
  // The only pointer in the record, which makes the whole record 8-aligned on x86_64. A copy of
  // the record copies the address and not the text, so the text has to outlive whoever reads it
  // through that copy.
  const wchar_t* audio_out_device;
};
// The eight 4-byte fields end at 32, which is already a multiple of 8, so the pointer follows with
// no gap and ends the record at 40. With 4-byte pointers the record would take 36 bytes, so these
// numbers hold for 64-bit builds only. One more 4-byte field before the pointer would move it to
// 40.
static_assert(offsetof(TAudioSetup, boost) == 28 && offsetof(TAudioSetup, audio_out_device) == 32 &&
              sizeof(TAudioSetup) == 40);

// Used by Lib_Sound_GetEqParams and Lib_Sound_SetEqParams. There is no pointer in it, so a plain
// copy is complete and the layout is the same with 4-byte and 8-byte pointers.
struct TEQParams {
  LongBool enabled;
  int32_t gain;
  // Stored in the record itself, not behind a pointer: band[i] lies at 8 + 4 * i, so band[9] is at
  // 44 and ends the record at 48. Both sides must agree on ten entries, as no count is passed
  // along.
  int32_t band[10];
};
static_assert(sizeof(TEQParams) == 48 && offsetof(TEQParams, band) == 8);

// The largest record here, exchanged whole by Lib_Subs_GetParams and Lib_Subs_SetParams. Apart
// from the rectangle at the start and the one pointer, each field is 4 bytes wide, so an offset
// can be found by counting fields. A new field in the middle shifts all that follow, on one side
// only if the other is not rebuilt.
struct TSubsSetup {
  TVideoRect margin;
  int32_t alignment;
  int32_t border_style;
  int32_t border_width;
  int32_t shadow_depth;
  // Red is in the low byte, as in a Windows COLORREF: 0x000000FF is pure red and 0x00FF0000 pure
  // blue. Colours written as 0xRRGGBB need their outer bytes swapped first.
  TVideoColor text_color;
  TVideoColor border_color;
  TVideoColor shadow_color;
  // Ends at 48, a multiple of 8, so the pointer that follows needs no padding. An extra 4-byte
  // field above it would push font_name to 56, and not to 52, because of its alignment.
  int32_t charset;
  const wchar_t* font_name;  // 8 bytes from here on: later offsets are 4 above the 32-bit ones
  int32_t font_size;
  int32_t font_scale_x;
  int32_t font_scale_y;
  int32_t font_weight;
  // The flags must stay 4 bytes wide. With one-byte bools, italic, underline and strikeout would
  // share the bytes 72 to 74 and blur would slide from 84 to 76.
  LongBool italic;
  LongBool underline;
  LongBool strikeout;
  int32_t blur;
  int32_t gaussian_blur;
  LongBool pre_buffering;
  LongBool buffer;
  LongBool only_forced_subs;
  LongBool polygonize;
  LongBool flip_picture;
  LongBool flip_subtitles;
  // Fifteen 4-byte fields lie between the pointer and this one, so it is at 56 + 60 = 116. The
  // check on this offset catches a field added or lost among them.
  int32_t delay;
  int32_t speedmul;
  int32_t speeddiv;
  LongBool block_vsfilter;
  LongBool prefer_xySubFilter;
  int32_t horizontal;
  int32_t vertical;
  int32_t resx2;
  int32_t resx2minw;
  int32_t resx2minh;
  LongBool external_load;
  LongBool embedded_load;
  LongBool show_osd;
  LongBool media_fps;
  LongBool relativeTo;
  LongBool overrideStyles;
  LongBool FontLeftAlign;
  // Ends at 188, and the compiler adds 4 bytes so that the size is a multiple of the pointer's
  // alignment. One more 4-byte field after it would fill that gap and leave the size at 192, so
  // the size check alone would not show the change.
  LongBool SubsOverlap;
};
// The checks sit at the places where the layout can slip: before and at the pointer, just behind
// it, in the middle and at the end. A failure at font_size but not at font_name points to the
// width of the pointer, as in a 32-bit build, where font_size would be at 52. A swap of two
// neighbours of the same width between the checked fields goes unnoticed.
static_assert(offsetof(TSubsSetup, charset) == 44 && offsetof(TSubsSetup, font_name) == 48 &&
              offsetof(TSubsSetup, font_size) == 56 && offsetof(TSubsSetup, delay) == 116 &&
              offsetof(TSubsSetup, SubsOverlap) == 184 && sizeof(TSubsSetup) == 192);

// The fixed underlying type makes it 4 bytes wide on both sides. Signatures and records still
// carry a plain int32_t: an enumerator converts to that by itself, while the way back needs a
// cast, and any number can arrive, so the receiver has to deal with values outside 0 to 2.
enum TImageFormat : int32_t { kImageBmp = 0, kImageJpeg = 1, kImagePng = 2 };

// Passed by const pointer to Lib_Video_SaveThumbnails, with all it needs in one record. It mixes
// nine pointers with six 4-byte numbers, so unlike the other records it has gaps inside. Whoever
// fills it should zero it first, which also gives the text pointers a defined value when they are
// not set.
struct TPreviewParams {
  const wchar_t* file_name;
  int32_t format;  // TImageFormat
  int32_t rows;
  int32_t cols;
  int32_t width;
  // Ends at 28, and 4 unused bytes follow so that version can start at 32. A new 4-byte field
  // placed here would take that gap without moving anything, so no check below would fail.
  int32_t quality;
  const wchar_t* version;
  // A single number between two pointers: it takes 40 to 43, and another 4 bytes of padding bring
  // advanced to 48.
  int32_t build;
  const wchar_t* advanced;
  const wchar_t* file_name_text;
  const wchar_t* file_size_text;
  const wchar_t* duration_text;
  const wchar_t* video_text;
  const wchar_t* audio_text;
  // The last of seven pointers in a row from offset 48, so it is at 48 + 6 * 8 = 96 and the record
  // ends at 104 with no padding after it.
  const wchar_t* advanced_text;
};
// The sum agrees: 9 * 8 bytes of pointers, 6 * 4 of numbers and 2 * 4 of padding make 104. The
// offsets checked on both sides of each gap show that the padding falls where the other side
// expects it. With 4-byte pointers there would be no gaps and the record would take 60 bytes.
static_assert(offsetof(TPreviewParams, format) == 8 && offsetof(TPreviewParams, quality) == 24 &&
              offsetof(TPreviewParams, version) == 32 && offsetof(TPreviewParams, build) == 40 &&
              offsetof(TPreviewParams, advanced) == 48 &&
              offsetof(TPreviewParams, advanced_text) == 96 && sizeof(TPreviewParams) == 104);

// Player states reported by Lib_Playback_GetState and set by Lib_Playback_SetState.
enum : int32_t { kStateStopped = 0, kStatePlaying = 1, kStatePaused = 3 };

// The exports' function types: FN_<export> and PFN_<export>.
#define KQ_EXPORT_TYPE(name, params)                  \
  typedef int32_t(KQ_RENDERER_CALL FN_##name) params; \
  using PFN_##name = FN_##name*;

using Text = const wchar_t*;  // input text, owned by the caller for the call
using TextBuffer = wchar_t**;    // address of the caller's buffer pointer (sizes above)

// Playback
KQ_EXPORT_TYPE(Lib_Playback_OpenFile, (Text fileName, Text subsNames, Text subsDirs, LongBool dvdISO))
KQ_EXPORT_TYPE(Lib_Playback_GetState, (int32_t* state))
KQ_EXPORT_TYPE(Lib_Playback_SetState, (int32_t state))
KQ_EXPORT_TYPE(Lib_Playback_GetPosition, (int64_t* value))
KQ_EXPORT_TYPE(Lib_Playback_SetPosition, (int64_t value, LongBool useKeyFrame))
KQ_EXPORT_TYPE(Lib_Playback_SetFrame, (int32_t frame))
KQ_EXPORT_TYPE(Lib_Playback_JumpForward, (int64_t value, LongBool useKeyFrame))
KQ_EXPORT_TYPE(Lib_Playback_JumpBackward, (int64_t value, LongBool useKeyFrame))
KQ_EXPORT_TYPE(Lib_Playback_PreviewSetPosition,
               (int64_t value, LongBool timeEnabled, int32_t timeSize, TVideoColor timeTxtClr,
                LongBool timeTxtBold, TVideoColor timeTxtBrdClr, TVideoColor timeBgClr, LongBool timeBgClrUse,
                LongBool timeTxtBrdClrUse, int32_t* showPreview, LongBool respectShowPreview,
                LongBool useKeyFrame))
KQ_EXPORT_TYPE(Lib_Playback_GetDuration, (int64_t* value))
KQ_EXPORT_TYPE(Lib_Playback_GetRate, (float* value))
KQ_EXPORT_TYPE(Lib_Playback_SetRate, (float value))
KQ_EXPORT_TYPE(Lib_Playback_FrameStep, (int32_t frames))
KQ_EXPORT_TYPE(Lib_Playback_GetPartsCount, (int32_t kind, int32_t title, int32_t* count))
KQ_EXPORT_TYPE(Lib_Playback_GetPartName, (int32_t kind, int32_t title, int32_t part, TextBuffer name))
KQ_EXPORT_TYPE(Lib_Playback_GetCurrentPart, (int32_t kind, int32_t* index))
KQ_EXPORT_TYPE(Lib_Playback_GoToPart, (int32_t kind, int32_t title, int32_t part))
KQ_EXPORT_TYPE(Lib_Playback_PrevChapter, ())
KQ_EXPORT_TYPE(Lib_Playback_NextChapter, ())
KQ_EXPORT_TYPE(Lib_Playback_SubNext, ())
KQ_EXPORT_TYPE(Lib_Playback_SubPrev, ())
KQ_EXPORT_TYPE(Lib_Playback_GetBufferingStatus, (int32_t* first, int32_t* percent))
KQ_EXPORT_TYPE(Lib_Playback_PossibleNewTitleArtist, (TextBuffer title, TextBuffer artist))
KQ_EXPORT_TYPE(Lib_Playback_GetStationName, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_Playback_RadioRecStart, (Text path))
KQ_EXPORT_TYPE(Lib_Playback_RadioRecStop, ())
KQ_EXPORT_TYPE(Lib_Playback_RadioRecGetWritingName, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_Playback_RadioIsShoutcast, (LongBool* value))

// Sound
KQ_EXPORT_TYPE(Lib_Sound_GetStreamVolume, (int32_t index, int32_t* value))
KQ_EXPORT_TYPE(Lib_Sound_SetStreamVolume, (int32_t index, int32_t value))
KQ_EXPORT_TYPE(Lib_Sound_GetStreamBallance, (int32_t index, int32_t* value))
KQ_EXPORT_TYPE(Lib_Sound_SetStreamBallance, (int32_t index, int32_t value))
KQ_EXPORT_TYPE(Lib_Sound_GetStreamsCount, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Sound_GetStreamIndex, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Sound_GetExternalStreamIndex, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Sound_GetStreamName, (int32_t index, TextBuffer value))
KQ_EXPORT_TYPE(Lib_Sound_SwitchStream, (int32_t index))
KQ_EXPORT_TYPE(Lib_Sound_GetParams, (TAudioSetup* value))
KQ_EXPORT_TYPE(Lib_Sound_SetParams, (const TAudioSetup* value))
KQ_EXPORT_TYPE(Lib_Sound_LoadExternal, (Text fileName))
KQ_EXPORT_TYPE(Lib_Sound_GetEqParams, (TEQParams* value))
KQ_EXPORT_TYPE(Lib_Sound_SetEqParams, (const TEQParams* value))
KQ_EXPORT_TYPE(Lib_Sound_AdjustPitch, (int32_t value))

// Subtitles
KQ_EXPORT_TYPE(Lib_Subs_GetStreamsCount, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Subs_GetStreamIndex, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Subs_GetExternalFileName, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_Subs_GetExternalFileName2, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_Subs_GetStreamName,
               (int32_t index, LongBool fullName, TextBuffer value, int32_t* subsType, LongBool* isAssSub))
KQ_EXPORT_TYPE(Lib_Subs_SwitchStream, (int32_t index))
KQ_EXPORT_TYPE(Lib_Subs_ShowHideStream, (LongBool hide))
KQ_EXPORT_TYPE(Lib_Subs_GetParams, (TSubsSetup* value))
KQ_EXPORT_TYPE(Lib_Subs_SetParams, (const TSubsSetup* value))
KQ_EXPORT_TYPE(Lib_Subs_LoadExternal, (Text fileName))
KQ_EXPORT_TYPE(Lib_Subs_FontIncDec, (int32_t direction))
KQ_EXPORT_TYPE(Lib_Subs_GetStreams2Count, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Subs_GetStream2Index, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Subs_GetStream2Name,
               (int32_t index, LongBool fullName, TextBuffer value, int32_t* subsType, LongBool* isAssSub))
KQ_EXPORT_TYPE(Lib_Subs_SwitchStream2, (int32_t index))
KQ_EXPORT_TYPE(Lib_Subs_ShowHideStream2, (LongBool hide))
KQ_EXPORT_TYPE(Lib_Subs_HasExternalVobSub, (LongBool* value))
KQ_EXPORT_TYPE(Lib_Subs_CopyCurrentLine, (TextBuffer line1, TextBuffer line2))

// Video
KQ_EXPORT_TYPE(Lib_Video_UpdatePosition, ())
KQ_EXPORT_TYPE(Lib_Video_CulcDrawRect, (TVideoRect videoRect, TVideoRect* value))
KQ_EXPORT_TYPE(Lib_Video_GetParams, (TVideoSetup* value))
KQ_EXPORT_TYPE(Lib_Video_SetParams, (const TVideoSetup* value))
KQ_EXPORT_TYPE(Lib_Video_GetFormat, (TVideoFormat* value))
KQ_EXPORT_TYPE(Lib_Video_DisplayModeChanged, ())
KQ_EXPORT_TYPE(Lib_Video_SetAngle, (int32_t x, int32_t y, int32_t z, LongBool setManually))
KQ_EXPORT_TYPE(Lib_Video_GetAngle, (int32_t* x, int32_t* y, int32_t* z))
KQ_EXPORT_TYPE(Lib_Video_SaveScreenshot, (Text fileName, int32_t format, LongBool drawInfo, Text info,
                                          int32_t quality, LongBool withSubtitles))
KQ_EXPORT_TYPE(Lib_Video_SaveScreenshotsPack,
               (Text fileName, int32_t format, int32_t count, LongBool drawInfo, Text info,
                int32_t quality, LongBool withSubtitles))
KQ_EXPORT_TYPE(Lib_Video_SaveThumbnails, (const TPreviewParams* params))
KQ_EXPORT_TYPE(Lib_Video_ColorControl,
               (int32_t brightness, int32_t contrast, int32_t hue, int32_t saturation))
KQ_EXPORT_TYPE(Lib_Video_DisplayMessage,
               (int32_t position, Text text, int32_t durationMs, int32_t fontSize, Text fontName,
                TVideoColor color, TVideoColor outline, LongBool bold, TVideoColor background))
KQ_EXPORT_TYPE(Lib_Video_UpdateMessage, ())
KQ_EXPORT_TYPE(Lib_Video_StreamConnected, (LongBool* value))
KQ_EXPORT_TYPE(Lib_Video_UpdateRendererParams, (const TVideoRendererParams* value))
// shaders is a system string (BSTR): length-prefixed UTF-16.
KQ_EXPORT_TYPE(Lib_Video_UpdateActiveShaders, (Text shaders, LongBool enabled))
KQ_EXPORT_TYPE(Lib_Video_ShowBuiltInCover, (LongBool value))
KQ_EXPORT_TYPE(Lib_Video_GetRendererRotation, (int32_t* value))
KQ_EXPORT_TYPE(Lib_Video_PreviewUpdatePosition, ())
KQ_EXPORT_TYPE(Lib_Video_PreviewCulcDrawRect, (TVideoRect videoRect, TVideoRect* value))
KQ_EXPORT_TYPE(Lib_Video_PreviewUpdateMessage, ())
KQ_EXPORT_TYPE(Lib_Video_PreviewFormHide, ())
KQ_EXPORT_TYPE(Lib_Video_PreviewSetAngle, (int32_t x, int32_t y, int32_t z))

// DVD and Blu-ray
KQ_EXPORT_TYPE(Lib_DVD_SetMenu, (int32_t menu, int32_t reserved))
KQ_EXPORT_TYPE(Lib_DVD_GetAnglesCount, (int32_t* value, int32_t* currentAngle))
KQ_EXPORT_TYPE(Lib_DVD_GetAngleName, (int32_t index, TextBuffer value))
KQ_EXPORT_TYPE(Lib_DVD_SetAngle, (int32_t value))
KQ_EXPORT_TYPE(Lib_DVD_SetDefaultLangs, (Text audioLang, Text subsLang, Text menuLang))
KQ_EXPORT_TYPE(Lib_DVD_IsDVDMenuActive, (int32_t* value))
KQ_EXPORT_TYPE(Lib_DVD_SelectButton, (int32_t direction))
KQ_EXPORT_TYPE(Lib_DVD_ActivateSelectedButton, ())
KQ_EXPORT_TYPE(Lib_DVD_ReturnFromSubMenu, ())
KQ_EXPORT_TYPE(Lib_DVD_GetDiscGUID, (int64_t* value))
KQ_EXPORT_TYPE(Lib_DVD_GetCurPosition, (int32_t* hours, int32_t* minutes, int32_t* seconds))
KQ_EXPORT_TYPE(Lib_DVD_SetPosition,
               (int32_t title, int32_t chapter, int32_t hours, int32_t minutes, int32_t seconds))

// System
KQ_EXPORT_TYPE(Lib_System_Setup, (RendererWindow eventWindow, RendererWindow clipWindow,
                                  RendererWindow previewWindow, LongBool registryAvailable,
                                  LongBool useIni))
KQ_EXPORT_TYPE(Lib_System_GetNotify, (int32_t* code, int32_t* subCode))
KQ_EXPORT_TYPE(Lib_System_CleanUp, ())
KQ_EXPORT_TYPE(Lib_System_ShowDebugInfo, (LongBool value))
KQ_EXPORT_TYPE(Lib_System_ShowBattery, (LongBool show, int32_t charge, int32_t transparency, int32_t corner))
// Both media-information getters write at most kMediaInfoTextBytes, or
// kCoverDataTextBytes for "Cover_Data".
KQ_EXPORT_TYPE(Lib_System_GetMediaInfo, (int32_t kind, int32_t stream, Text parameter, TextBuffer value))
KQ_EXPORT_TYPE(Lib_System_ExtMediaInfoOpen, (Text fileName))
KQ_EXPORT_TYPE(Lib_System_GetExtMediaInfo, (int32_t kind, int32_t stream, Text parameter, TextBuffer value))
KQ_EXPORT_TYPE(Lib_System_ExtMediaInfoClose, ())
KQ_EXPORT_TYPE(Lib_System_GetGraph, (IFilterGraph** value))
KQ_EXPORT_TYPE(Lib_System_GetLangsCount, (int32_t* value))
KQ_EXPORT_TYPE(Lib_System_GetLangName, (int32_t index, TextBuffer value))
KQ_EXPORT_TYPE(Lib_System_ShowStats, (LongBool value))
KQ_EXPORT_TYPE(Lib_System_GetFFMpegCompiler, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_System_GetLibAVCVersion, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_System_SendEvent, (int32_t code))

// Graph filters
// Lib_Filters_GetFilters writes at most kLongTextBytes.
KQ_EXPORT_TYPE(Lib_Filters_GetFilters, (TextBuffer value))
KQ_EXPORT_TYPE(Lib_Filters_GetFiltersCount, (LongBool countSkipped, int32_t* value))
KQ_EXPORT_TYPE(Lib_Filters_GetFilterName, (int32_t index, LongBool countSkipped, TextBuffer value))
KQ_EXPORT_TYPE(Lib_Filters_HasPropertyPage, (int32_t index, LongBool countSkipped, LongBool* value))
KQ_EXPORT_TYPE(Lib_Filters_HasPropertyPageEx, (TGUID filterClsid, LongBool* value))
KQ_EXPORT_TYPE(Lib_Filters_ShowFilterProperty,
               (Text filterName, RendererWindow parent, int32_t index, LongBool countSkipped))
KQ_EXPORT_TYPE(Lib_Filters_ShowFilterPropertyEx, (TGUID filterClsid, RendererWindow parent))
KQ_EXPORT_TYPE(Lib_Filters_ShowInternalFilterPropertyPage, (TGUID filterClsid, RendererWindow parent))
KQ_EXPORT_TYPE(Lib_Filters_MultiProps_GetCount, (int32_t index, int32_t* value))
// value receives a pointer to text the library owns (valid until the next call).
KQ_EXPORT_TYPE(Lib_Filters_MultiProps_GetName, (int32_t filterIndex, int32_t streamIndex,
                                                const wchar_t** value, int32_t* group, int32_t* state))
KQ_EXPORT_TYPE(Lib_Filters_MultiProps_SetStream, (int32_t streamId, int32_t filterIndex, int32_t* succeeded))
KQ_EXPORT_TYPE(Lib_DXVA_GetDescription, (int32_t* value))

#undef KQ_EXPORT_TYPE

}  // namespace kq

// Every export as X(field, export): the binding's field name and the export
// name, in the binding's order. Seven fields are named apart from their export.
#define KQ_RENDERER_EXPORTS(X)                                                 \
  X(Playback_OpenFile, Lib_Playback_OpenFile) \
  X(Playback_GetState, Lib_Playback_GetState) \
  X(Playback_SetState, Lib_Playback_SetState) \
  X(Playback_GetPosition, Lib_Playback_GetPosition) \
  X(Playback_SetPosition, Lib_Playback_SetPosition) \
  X(Playback_SetFrame, Lib_Playback_SetFrame) \
  X(Playback_JumpForward, Lib_Playback_JumpForward) \
  X(Playback_JumpBackward, Lib_Playback_JumpBackward) \
  X(Playback_PreviewSetPosition, Lib_Playback_PreviewSetPosition) \
  X(Playback_GetDuration, Lib_Playback_GetDuration) \
  X(Playback_GetRate, Lib_Playback_GetRate) \
  X(Playback_SetRate, Lib_Playback_SetRate) \
  X(Playback_FrameStep, Lib_Playback_FrameStep) \
  X(Playback_GetPartsCount, Lib_Playback_GetPartsCount) \
  X(Playback_GetPartName, Lib_Playback_GetPartName) \
  X(Playback_GetCurrentPart, Lib_Playback_GetCurrentPart) \
  X(Playback_GoToPart, Lib_Playback_GoToPart) \
  X(Playback_PrevChapter, Lib_Playback_PrevChapter) \
  X(Playback_NextChapter, Lib_Playback_NextChapter) \
  X(Playback_SubNext, Lib_Playback_SubNext) \
  X(Playback_SubPrev, Lib_Playback_SubPrev) \
  X(Playback_GetBufferingStatus, Lib_Playback_GetBufferingStatus) \
  X(Playback_PossibleNewTitleArtist, Lib_Playback_PossibleNewTitleArtist) \
  X(Playback_GetStationName, Lib_Playback_GetStationName) \
  X(Playback_RadioRecStart, Lib_Playback_RadioRecStart) \
  X(Playback_RadioRecStop, Lib_Playback_RadioRecStop) \
  X(Playback_RadioRecGetWritingName, Lib_Playback_RadioRecGetWritingName) \
  X(Playback_RadioIsShoutcast, Lib_Playback_RadioIsShoutcast) \
  X(Sound_GetStreamVolume, Lib_Sound_GetStreamVolume) \
  X(Sound_SetStreamVolume, Lib_Sound_SetStreamVolume) \
  X(Sound_GetStreamBallance, Lib_Sound_GetStreamBallance) \
  X(Sound_SetStreamBallance, Lib_Sound_SetStreamBallance) \
  X(Sound_GetStreamsCount, Lib_Sound_GetStreamsCount) \
  X(Sound_GetStreamIndex, Lib_Sound_GetStreamIndex) \
  X(Sound_GetExternalStreamIndex, Lib_Sound_GetExternalStreamIndex) \
  X(Sound_GetStreamName, Lib_Sound_GetStreamName) \
  X(Sound_SwitchStream, Lib_Sound_SwitchStream) \
  X(Sound_GetParams, Lib_Sound_GetParams) \
  X(Sound_SetParams, Lib_Sound_SetParams) \
  X(Sound_LoadExternal, Lib_Sound_LoadExternal) \
  X(Sound_GetEqParams, Lib_Sound_GetEqParams) \
  X(Sound_SetEqParams, Lib_Sound_SetEqParams) \
  X(Sound_AdjustPitch, Lib_Sound_AdjustPitch) \
  X(Subs_GetStreamsCount, Lib_Subs_GetStreamsCount) \
  X(Subs_GetStreamIndex, Lib_Subs_GetStreamIndex) \
  X(Subs_GetExternalFileName, Lib_Subs_GetExternalFileName) \
  X(Subs_GetExternalFileName2, Lib_Subs_GetExternalFileName2) \
  X(Subs_GetStreamName, Lib_Subs_GetStreamName) \
  X(Subs_SwitchStream, Lib_Subs_SwitchStream) \
  X(Subs_ShowHideStream, Lib_Subs_ShowHideStream) \
  X(Subs_GetParams, Lib_Subs_GetParams) \
  X(Subs_SetParams, Lib_Subs_SetParams) \
  X(Subs_LoadExternal, Lib_Subs_LoadExternal) \
  X(Subs_FontIncDec, Lib_Subs_FontIncDec) \
  X(Subs_GetStreams2Count, Lib_Subs_GetStreams2Count) \
  X(Subs_GetStream2Index, Lib_Subs_GetStream2Index) \
  X(Subs_GetStream2Name, Lib_Subs_GetStream2Name) \
  X(Subs_SwitchStream2, Lib_Subs_SwitchStream2) \
  X(Subs_ShowHideStream2, Lib_Subs_ShowHideStream2) \
  X(Subs_HasExternalVobSub, Lib_Subs_HasExternalVobSub) \
  X(Subs_CopyCurrentLine, Lib_Subs_CopyCurrentLine) \
  X(Video_UpdatePosition, Lib_Video_UpdatePosition) \
  X(Video_CulcDrawRect, Lib_Video_CulcDrawRect) \
  X(Video_GetParams, Lib_Video_GetParams) \
  X(Video_SetParams, Lib_Video_SetParams) \
  X(Video_GetFormat, Lib_Video_GetFormat) \
  X(Video_DisplayModeChanged, Lib_Video_DisplayModeChanged) \
  X(Video_SetAngle, Lib_Video_SetAngle) \
  X(Video_GetAngle, Lib_Video_GetAngle) \
  X(Video_SaveScreenshot, Lib_Video_SaveScreenshot) \
  X(Video_SaveScreenshotsPack, Lib_Video_SaveScreenshotsPack) \
  X(Video_SaveThumbnails, Lib_Video_SaveThumbnails) \
  X(Video_ColorControl, Lib_Video_ColorControl) \
  X(Video_DisplayMessage, Lib_Video_DisplayMessage) \
  X(Video_UpdateMessage, Lib_Video_UpdateMessage) \
  X(Video_StreamConnected, Lib_Video_StreamConnected) \
  X(VIdeo_UpdateRendererParams, Lib_Video_UpdateRendererParams) \
  X(Video_UpdateActiveShaders, Lib_Video_UpdateActiveShaders) \
  X(Video_ShowBuiltInCover, Lib_Video_ShowBuiltInCover) \
  X(Video_GetRendererRotation, Lib_Video_GetRendererRotation) \
  X(Video_PreviewUpdatePosition, Lib_Video_PreviewUpdatePosition) \
  X(Video_PreviewCulcDrawRect, Lib_Video_PreviewCulcDrawRect) \
  X(Video_PreviewUpdateMessage, Lib_Video_PreviewUpdateMessage) \
  X(Video_PreviewFormHide, Lib_Video_PreviewFormHide) \
  X(Video_PreviewSetAngle, Lib_Video_PreviewSetAngle) \
  X(DVD_SetMenu, Lib_DVD_SetMenu) \
  X(DVD_GetAnglesCount, Lib_DVD_GetAnglesCount) \
  X(DVD_GetAngleName, Lib_DVD_GetAngleName) \
  X(DVD_SetAngle, Lib_DVD_SetAngle) \
  X(DVD_SetDefaultLangs, Lib_DVD_SetDefaultLangs) \
  X(DVD_IsDVDMenuActive, Lib_DVD_IsDVDMenuActive) \
  X(DVD_MenuSelectButton, Lib_DVD_SelectButton) \
  X(DVD_MenuActivateSelectedButton, Lib_DVD_ActivateSelectedButton) \
  X(DVD_ReturnFromSubMenu, Lib_DVD_ReturnFromSubMenu) \
  X(DVD_GetDiscID, Lib_DVD_GetDiscGUID) \
  X(DVD_GetCurPosition, Lib_DVD_GetCurPosition) \
  X(DVD_SetPosition, Lib_DVD_SetPosition) \
  X(System_Setup, Lib_System_Setup) \
  X(System_GetNotify, Lib_System_GetNotify) \
  X(System_CleanUp, Lib_System_CleanUp) \
  X(System_ShowDebugInfo, Lib_System_ShowDebugInfo) \
  X(System_ShowBattery, Lib_System_ShowBattery) \
  X(System_GetMediaInfo, Lib_System_GetMediaInfo) \
  X(System_ExtMediaInfoOpen, Lib_System_ExtMediaInfoOpen) \
  X(System_GetExtMediaInfo, Lib_System_GetExtMediaInfo) \
  X(System_ExtMediaInfoClose, Lib_System_ExtMediaInfoClose) \
  X(System_GetGraph, Lib_System_GetGraph) \
  X(System_GetLangsCount, Lib_System_GetLangsCount) \
  X(System_GetLangName, Lib_System_GetLangName) \
  X(System_ShowStats, Lib_System_ShowStats) \
  X(System_GetFFMpegCompiler, Lib_System_GetFFMpegCompiler) \
  X(System_GetLibAVCVersion, Lib_System_GetLibAVCVersion) \
  X(System_SendEvent, Lib_System_SendEvent) \
  X(Filters_GetFilters, Lib_Filters_GetFilters) \
  X(Filters_GetFiltersCount, Lib_Filters_GetFiltersCount) \
  X(Filters_GetFilterName, Lib_Filters_GetFilterName) \
  X(Filters_HasPropertyPage, Lib_Filters_HasPropertyPage) \
  X(Filters_HasPropertyPageEx, Lib_Filters_HasPropertyPageEx) \
  X(Filters_ShowFilterProperty, Lib_Filters_ShowFilterProperty) \
  X(Filters_ShowFilterPropertyEx, Lib_Filters_ShowFilterPropertyEx) \
  X(Filters_ShowInternalFilterPropertyPage, Lib_Filters_ShowInternalFilterPropertyPage) \
  X(Filters_MP_GetCount, Lib_Filters_MultiProps_GetCount) \
  X(Filters_MP_GetName, Lib_Filters_MultiProps_GetName) \
  X(Filters_MP_SetStream, Lib_Filters_MultiProps_SetStream) \
  X(DXVA_GetDescription, Lib_DXVA_GetDescription)

namespace kq {
// Written by hand and not derived from the list, so it has to change together with it. By groups
// the list holds 28 for playback, 15 for sound, 18 for subtitles, 24 for video, 12 for discs, 16
// for the system and 12 for filters and DXVA, which makes 125. Code that expands the list can
// compare its own count with this one to notice a line added or lost.
constexpr int kRendererExportCount = 125;
}  // namespace kq
