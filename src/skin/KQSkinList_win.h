#pragma once
// The skin picker: one card a skin pack with its preview picture, title,
// author, version, web address and comment. A click on the address opens it
// (OnURLClick) and neither selects nor accepts.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "skin/PickerList_win.h"

namespace kq {

struct TKQSkinListItem {
  std::wstring Skin;  // the pack's file or folder name, as "FrontEnd.Skin" stores it
  std::shared_ptr<const TBitmap> Image;  // null: no picture
  std::wstring Caption, Author, Version, URL, Comment;
};

// Opens a card's web address in the browser, with Shift held so that it
// gets a window of its own. Only web addresses: the text comes from a setting.
bool OpenSkinsPage(HWND owner, const std::wstring& url);

class TKQSkinList : public TPickerList {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  TKQSkinListItem& AddItem(TKQSkinListItem item);
  TKQSkinListItem& Add() { return AddItem({}); }
  bool Delete(int n);
  void Clear();
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  const TKQSkinListItem& Items(int n) const { return items_[static_cast<size_t>(n)]; }
  const std::vector<TKQSkinListItem>& Items() const { return items_; }

  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  void SetImageSize(int width, int height);
  void SetNoImageText(const std::wstring& text);

  std::function<void(TControl& sender, const std::wstring& url)> OnURLClick;

 protected:
  int MeasureCardHeight(TCanvas& c) override;
  void PaintCard(TCanvas& c, int index, const TRect& card) override;
  int LineStep() const override { return SkinLineStep(CardHeight()); }
  int WheelStep() const override { return kSkinWheelStep; }
  bool OnLink(int card, int x, int y) override;
  void LinkClicked(int card) override;

 private:
  int TextHeight(TCanvas& c);
  std::vector<TKQSkinListItem> items_;
  int imageWidth_ = 161, imageHeight_ = 92;
  std::wstring noImageText_ = L"no image";
};

}  // namespace kq
