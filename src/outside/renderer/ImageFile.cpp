/*
 * Draws text on frames, lays frames out as a captioned sheet, and decodes and saves pictures
 * through WIC. Pixels are 24-bit BGR, top row first, with rows padded to four bytes. StampText and
 * MakeSheet draw with GDI on a Canvas, whose Store turns the result back into a Frame.
 * DecodePicture and SaveFrame create WIC objects, so COM must be initialized on the calling
 * thread.
 */
#include "outside/renderer/ImageFile.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

namespace kq {

namespace {

// A frame held in a GDI DIB section, so GDI can draw on it.
class Canvas {
 public:
  // If the bitmap cannot be created, bits_ stays null, so Ok must be checked before Load or Store
  // touches the pixels.
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first, like Frame
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Ok() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  // Rounds the row up to a multiple of four, as DIB rows require: width 5 needs 15 bytes and takes
  // 16.
  int Stride() const { return (width_ * 3 + 3) & ~3; }

  // Copies the pixels as one block, so the frame's rows must have the same padding as the canvas.
  // The smaller of the two sizes limits the copy.
  void Load(const Frame& frame) {
    GdiFlush();
    std::memcpy(bits_, frame.pixels.data(), std::min(frame.pixels.size(), Bytes()));
  }
  Frame Store() const {
    // GDI may batch its drawing; the flush makes it reach the bitmap before the pixels are read
    // directly.
    GdiFlush();
    Frame frame;
    frame.width = width_;
    frame.height = height_;
    frame.stride = Stride();
    const auto* p = static_cast<const uint8_t*>(bits_);
    frame.pixels.assign(p, p + Bytes());
    return frame;
  }

 private:
  size_t Bytes() const { return size_t(Stride()) * size_t(height_); }

  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

HFONT CaptionFont(int pixels) {
  // A negative height asks for that character height, without the font's internal leading.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                     L"Arial");
}

void DrawBoxedText(HDC dc, const std::wstring& text, RECT area, UINT align, int fontPixels) {
  HFONT font = CaptionFont(fontPixels);
  HGDIOBJ old = SelectObject(dc, font);
  RECT measure = area;
  // DT_CALCRECT only measures: it changes the rectangle to fit the wrapped text and draws nothing.
  DrawTextW(dc, text.c_str(), int(text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | align);
  const int w = measure.right - measure.left, h = measure.bottom - measure.top;
  RECT box = area;
  // The box is placed by hand from the measured size: in an area from 8 to 632, text 200 wide
  // starts at 8 + (624 - 200) / 2 = 220.
  if (align & DT_CENTER) box.left = area.left + (area.right - area.left - w) / 2;
  if (align & DT_BOTTOM) box.top = area.bottom - h;
  box.right = box.left + w;
  box.bottom = box.top + h;
  RECT back{box.left - 4, box.top - 2, box.right + 4, box.bottom + 2};
  FillRect(dc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // DT_BOTTOM is left out because the box already sits at the bottom, and DrawText honours that
  // flag only for single lines.
  DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_WORDBREAK | (align & DT_CENTER));
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

// The frame is replaced only after drawing; when there is no text or no canvas it stays as it was.
void StampText(Frame& frame, const std::wstring& text, bool top) {
  if (text.empty() || frame.width <= 0 || frame.height <= 0) return;
  Canvas canvas(frame.width, frame.height);
  if (!canvas.Ok()) return;
  canvas.Load(frame);
  // The text grows with the picture: 36 pixels at height 1080, and never under 12.
  const int fontPixels = std::max(12, frame.height / 30);
  RECT area{8, 6, frame.width - 8, frame.height - 6};
  DrawBoxedText(canvas.Dc(), text, area, top ? DT_LEFT : (DT_CENTER | DT_BOTTOM), fontPixels);
  frame = canvas.Store();
}

Frame MakeSheet(const std::vector<Frame>& frames, const std::vector<std::wstring>& captions,
                const SheetLayout& layout) {
  const int cols = std::max(1, layout.cols), rows = std::max(1, layout.rows);
  const int width = std::max(cols * 16, layout.width);
  constexpr int kGap = 4, kCaptionPixels = 14, kHeaderLinePixels = 18;
  // Gaps surround the columns on both sides: width 1024 with 4 columns gives (1024 - 20) / 4 = 251
  // per cell, and a 16:9 picture is then 141 high.
  const int cellW = (width - kGap * (cols + 1)) / cols;
  double aspect = 16.0 / 9.0;
  // The first frame sets the shape of the cells; later frames of another shape are stretched to
  // it.
  if (!frames.empty() && frames[0].height > 0) aspect = double(frames[0].width) / frames[0].height;
  const int cellH = std::max(1, int(cellW / aspect));
  const int headerLines = layout.header.empty()
                              ? 0
                              : int(std::count(layout.header.begin(), layout.header.end(), L'\n')) + 1;
  const int headerH = headerLines * kHeaderLinePixels + kGap;
  // With cells 141 high, 3 rows and no header, this is 4 + 3 * (141 + 14 + 4) + 4 = 485.
  const int height = headerH + rows * (cellH + kCaptionPixels + kGap) + kGap;

  Canvas canvas(width, height);
  if (!canvas.Ok()) return Frame{};
  HDC dc = canvas.Dc();
  RECT all{0, 0, width, height};
  HBRUSH back = CreateSolidBrush(RGB(32, 32, 32));
  FillRect(dc, &all, back);
  DeleteObject(back);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(235, 235, 235));
  HFONT font = CaptionFont(kHeaderLinePixels - 3);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT headerRect{kGap, kGap, width - kGap, headerH};
  DrawTextW(dc, layout.header.c_str(), int(layout.header.size()), &headerRect, DT_LEFT);
  SetStretchBltMode(dc, HALFTONE);
  // Frames beyond the grid are left out, and cells without a frame keep the background.
  for (size_t i = 0; i < frames.size() && i < size_t(rows * cols); ++i) {
    const Frame& f = frames[i];
    // Cells fill row by row: with 4 columns, frame 5 lands in column 1 of row 1.
    const int x = kGap + int(i % size_t(cols)) * (cellW + kGap);
    const int y = headerH + int(i / size_t(cols)) * (cellH + kCaptionPixels + kGap);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = f.width;
    bi.bmiHeader.biHeight = -f.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    // GDI works out the source row length from the width in the header, not from f.stride, so the
    // rows must be padded to four bytes.
    StretchDIBits(dc, x, y, cellW, cellH, 0, 0, f.width, f.height, f.pixels.data(), &bi,
                  DIB_RGB_COLORS, SRCCOPY);
    if (i < captions.size()) {
      RECT cap{x, y + cellH, x + cellW, y + cellH + kCaptionPixels};
      DrawTextW(dc, captions[i].c_str(), int(captions[i].size()), &cap, DT_RIGHT | DT_SINGLELINE);
    }
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  return canvas.Store();
}

bool DecodePicture(const std::string& bytes, Frame& frame) {
  constexpr UINT kMaxSide = 8192;
  // The WIC stream takes its length as a DWORD, so a larger buffer could not be described to it.
  if (bytes.empty() || bytes.size() > MAXDWORD) return false;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  ComPtr<IWICStream> stream;
  if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
  // The stream reads from the caller's bytes without copying them; they must stay in place until
  // CopyPixels has finished.
  if (SUCCEEDED(hr))
    hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), DWORD(bytes.size()));
  ComPtr<IWICBitmapDecoder> decoder;
  if (SUCCEEDED(hr)) hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
  ComPtr<IWICBitmapFrameDecode> source;
  if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &source);
  ComPtr<IWICFormatConverter> converter;
  if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(hr))
    hr = converter->Initialize(source.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                               WICBitmapPaletteTypeCustom);
  UINT width = 0, height = 0;
  if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
  // The side limit also bounds the buffer: 8192 by 8192 pixels take about 201 million bytes, which
  // still fits the UINT passed to CopyPixels.
  if (FAILED(hr) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  Frame out;
  out.width = int(width);
  out.height = int(height);
  out.stride = (out.width * 3 + 3) & ~3;
  out.pixels.resize(size_t(out.stride) * height);
  if (FAILED(converter->CopyPixels(nullptr, UINT(out.stride), UINT(out.pixels.size()), out.pixels.data())))
    return false;
  // The caller's frame is assigned only here, so a failed decode leaves it untouched.
  frame = std::move(out);
  return true;
}

HRESULT SaveFrame(const Frame& frame, const std::wstring& file, int32_t format, int32_t quality) {
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.empty()) return E_FAIL;
  // Format 0 is BMP and 1 is JPEG; every other value gives PNG.
  const GUID& container = format == 0   ? GUID_ContainerFormatBmp
                          : format == 1 ? GUID_ContainerFormatJpeg
                                        : GUID_ContainerFormatPng;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory));
  ComPtr<IWICStream> stream;
  if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
  if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE);
  ComPtr<IWICBitmapEncoder> encoder;
  if (SUCCEEDED(hr)) hr = factory->CreateEncoder(container, nullptr, &encoder);
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  ComPtr<IWICBitmapFrameEncode> out;
  ComPtr<IPropertyBag2> options;
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&out, &options);
  // Only JPEG gets a quality, and it must be written before Initialize takes the options. WIC
  // expects 0 to 1, so 75 becomes 0.75 and 150 is clamped to 1.
  if (SUCCEEDED(hr) && format == 1 && options) {
    PROPBAG2 name{};
    name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value{};  // VT_EMPTY, as VariantInit leaves it
    value.vt = VT_R4;
    value.fltVal = float(std::clamp(quality, 0, 100)) / 100.0f;
    options->Write(1, &name, &value);
  }
  if (SUCCEEDED(hr)) hr = out->Initialize(options.Get());
  if (SUCCEEDED(hr)) hr = out->SetSize(UINT(frame.width), UINT(frame.height));
  WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(hr)) hr = out->SetPixelFormat(&pixelFormat);
  // SetPixelFormat may replace the requested format with the nearest one the encoder supports. The
  // BGR bytes would then be misread, so this counts as a failure.
  if (SUCCEEDED(hr) && pixelFormat != GUID_WICPixelFormat24bppBGR) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (SUCCEEDED(hr))
    hr = out->WritePixels(UINT(frame.height), UINT(frame.stride), UINT(frame.pixels.size()),
                          const_cast<BYTE*>(frame.pixels.data()));
  // The frame has to be committed before the encoder, which then finishes the file.
  if (SUCCEEDED(hr)) hr = out->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) {
    // These objects hold the file open, so they are released before the incomplete file is
    // deleted.
    out.Reset();
    encoder.Reset();
    stream.Reset();
    DeleteFileW(file.c_str());
  }
  return hr;
}

}  // namespace kq
