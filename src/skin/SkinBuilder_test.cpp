// The skin builder in-process under Wine: a part built from a small pack
// into a panel of a form, element by element, with the placeholder for
// unknown types and the bounds on nesting and size; the fallback buttons'
// command hints.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "core/LanguageManager.h"
#include "core/ZipBuilder_test.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "skin/SkinControls_win.h"

namespace kq {
namespace {

class SkinBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    TForm::CreateArgs a;
    a.ClassName = L"KQSkinBuilderTest";
    a.Bounds = Bounds(40, 40, 10, 10);
    a.ClientWidth = 500;
    a.ClientHeight = 200;
    ASSERT_TRUE(form_.Create(a));
    host_ = form_.Own(new TPanel());
    host_->Create(form_, {Bounds(0, 0, 400, 100), TAlign::None, L"", false, false});
  }
  // A pack of one interface file around the given CTLDEFs.
  void Load(const std::string& parts) {
    builder_.ORes.LoadFromArchiveBytes(
        test::StoredZip().Add("interface.xml", "<SKIN>" + parts + "</SKIN>").Bytes());
  }
  TForm form_;
  TPanel* host_ = nullptr;
  TOptiBuilder builder_{TSkinContext{}};
};

// Each element becomes a control in its enclosing element's control, in
// document order, laid out against its parent as it is then.
TEST_F(SkinBuilder, BuildsEachElementIntoItsParentsControl) {
  Load(R"(<CTLDEF id="CtlPanel" type="Panel" size="400,50">
            <CONTROL type="Panel" id="outer" pos="-70,0" size="60,20">
              <CONTROL type="Panel" id="inner" pos="-20,2" size="10,10"/>
            </CONTROL>
            <CONTROL type="Panel" id="wide" pos="1,5" size="-1,25"/>
            <CONTROL type="BUTTON" id="odd" pos="3,30" size="40,15"/>
            <CONTROL type="Knob" pos="50,30" size="40,15"/>
            <CONTROL type="Panel" id="centred" size="100,10" align="Center"/>
          </CTLDEF>)");
  TOptiWrapper* part = builder_.BuildControl(L"ctlpanel", host_);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Ctl->Parent(), host_);
  ASSERT_EQ(builder_.Controls.size(), 7u);
  const char* ids[] = {"CtlPanel", "outer", "inner", "wide", "odd", "", "centred"};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(builder_.Controls[i]->id, std::wstring(ids[i], ids[i] + std::strlen(ids[i]))) << i;
    EXPECT_EQ(builder_.Controls[i]->ParentID, L"CtlPanel") << i;
  }
  TOptiWrapper* outer = builder_.GetControlById(L"OUTER");
  TOptiWrapper* inner = builder_.GetControlById(L"inner");
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(inner->Ctl->Parent(), outer->Ctl) << "a nested element goes into its enclosing element's control";
  EXPECT_EQ(outer->Ctl->Left(), 330) << "negative x: from the parent's right edge";
  EXPECT_EQ(inner->Ctl->Left(), 40) << "measured in the enclosing panel, 60 wide";
  EXPECT_EQ(builder_.GetControlById(L"wide")->Ctl->Width(), 398);
  // Unregistered types: a red placeholder captioned with the id.
  for (const auto& [id, caption] : {std::pair{L"odd", L"PNL:odd"}, std::pair{L"", L"PNL:"}}) {
    TOptiWrapper* w = nullptr;
    for (const auto& c : builder_.Controls)
      if (c->id == id && c->typeTxt != L"panel") w = c.get();
    ASSERT_NE(w, nullptr);
    auto* p = dynamic_cast<TPanel*>(w->Ctl);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Text(), caption);
    EXPECT_EQ(p->Color, clRed);
  }
  EXPECT_EQ(builder_.GetControlByType(L"Knob"), builder_.Controls[5].get());
  // "Center" (not "center") does not centre.
  EXPECT_EQ(builder_.GetControlById(L"centred")->Ctl->Left(), 0);

  // A part the pack lacks builds nothing.
  EXPECT_EQ(builder_.BuildControl(L"Caption", host_), nullptr);
  EXPECT_EQ(builder_.Controls.size(), 7u);
}

// Packs are outside input: a part nests at most 16 deep and holds at most
// 512 controls; building stops there and the rest is left out.
TEST_F(SkinBuilder, NestingAndSizeOfAPartAreBounded) {
  std::string deep;
  for (int i = 0; i < 30; ++i) deep += "<CONTROL type=\"Panel\" size=\"5,5\">";
  for (int i = 0; i < 30; ++i) deep += "</CONTROL>";
  std::string many;
  for (int i = 0; i < 600; ++i) many += "<CONTROL type=\"Panel\" pos=\"0,0\" size=\"2,2\"/>";
  Load("<CTLDEF id=\"Deep\" type=\"Panel\" size=\"50,50\">" + deep + "</CTLDEF><CTLDEF id=\"Many\" type=\"Panel\">" +
       many + "</CTLDEF>");
  ASSERT_NE(builder_.BuildControl(L"Deep", host_), nullptr);
  EXPECT_EQ(builder_.Controls.size(), size_t(kSkinMaxDepth + 1));
  builder_.Controls.clear();
  ASSERT_NE(builder_.BuildControl(L"Many", host_), nullptr);
  EXPECT_EQ(builder_.Controls.size(), size_t(kSkinMaxControls));
}

// "custom" docking holds a control where it was placed: the parent growing
// moves a right-anchored control along, not a custom one.
TEST_F(SkinBuilder, CustomAlignedControlsStayWhereTheyWerePlaced) {
  Load(R"(<CTLDEF id="P" type="Panel" size="400,50">
            <CONTROL type="Panel" id="anchored" pos="-70,0" size="20,10"/>
            <CONTROL type="Panel" id="held" pos="-70,20" size="20,10" align="custom"/>
            <CONTROL type="Panel" id="stretched" pos="1,35" size="-1,10"/>
            <CONTROL type="Panel" id="heldWide" pos="1,35" size="-1,10" align="custom"/>
          </CTLDEF>)");
  TOptiWrapper* part = builder_.BuildControl(L"P", host_);
  ASSERT_NE(part, nullptr);
  for (const wchar_t* id : {L"anchored", L"held"}) EXPECT_EQ(builder_.GetControlById(id)->Ctl->Left(), 330);
  part->Ctl->SetBounds(0, 0, 480, 50);
  EXPECT_EQ(builder_.GetControlById(L"anchored")->Ctl->Left(), 410);
  EXPECT_EQ(builder_.GetControlById(L"held")->Ctl->Left(), 330);
  EXPECT_EQ(builder_.GetControlById(L"stretched")->Ctl->Width(), 478);
  EXPECT_EQ(builder_.GetControlById(L"heldWide")->Ctl->Width(), 398);
  EXPECT_EQ(builder_.GetControlById(L"held")->Ctl_OriginalBound, Bounds(330, 20, 20, 10));
}

// Element types go by the builder's registry: a name added later builds
// through its own wrapper, and a name registered twice keeps its first class.
TEST_F(SkinBuilder, TypesAddedToTheRegistryBuildThroughTheirWrapper) {
  struct Knob : TOptiWrapper {
    void Load(const TSkinContext& ctx) override {
      TOptiWrapper::Load(ctx);
      if (Ctl) Ctl->Name = L"knob";
    }
  };
  struct SecondPanel : TOptiWrapper {};
  builder_.AddWrapper(L"Knob", [] { return std::make_unique<Knob>(); });
  builder_.AddWrapper(L"panel", [] { return std::make_unique<SecondPanel>(); });
  Load(R"(<CTLDEF id="P" type="Panel" size="400,50">
            <CONTROL type="KNOB" id="k" pos="3,3" size="20,10"/>
            <CONTROL type="Panel" id="p" pos="30,3" size="20,10"/>
          </CTLDEF>)");
  ASSERT_NE(builder_.BuildControl(L"P", host_), nullptr);
  TOptiWrapper* knob = builder_.GetControlById(L"k");
  ASSERT_NE(knob, nullptr);
  EXPECT_NE(dynamic_cast<Knob*>(knob), nullptr);
  ASSERT_NE(knob->Ctl, nullptr);
  EXPECT_EQ(knob->Ctl->Name, L"knob") << "the added wrapper's own Load runs";
  TOptiWrapper* panel = builder_.GetControlById(L"p");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(dynamic_cast<SecondPanel*>(panel), nullptr);
  EXPECT_NE(dynamic_cast<TOptiPanel*>(panel->Ctl), nullptr);
}

TEST_F(SkinBuilder, WithoutARootNothingIsBuilt) {
  EXPECT_EQ(builder_.BuildControl(L"CtlPanel", host_), nullptr);
  EXPECT_TRUE(builder_.Controls.empty());
}

// Linked buttons and texts take their hints by link, without regard to
// case: a key the hint window looks up when it shows, or a picture and the
// command's words in the language of the moment the builder was made.
TEST(SkinBuilderHints, LinkedControlsTakeTheirHintsByLink) {
  TForm form;
  TForm::CreateArgs a;
  a.ClassName = L"KQSkinBuilderHintTest";
  a.Bounds = Bounds(40, 40, 500, 200);
  ASSERT_TRUE(form.Create(a));
  CLanguageManager before, after;
  before.LoadFromBytes("Command.274=Playlist manager\r\nCommand.359=Bigger subtitles\r\n");
  after.LoadFromBytes("Command.274=Liste\r\nCommand.359=Plus grand\r\n");
  struct Restore {
    ~Restore() { SetLanguageManager(nullptr); }
  } restore;
  SetLanguageManager(&before);
  TOptiBuilder builder{TSkinContext{}};
  SetLanguageManager(&after);
  builder.ORes.LoadFromArchiveBytes(test::StoredZip()
                                        .Add("interface.xml", R"(<SKIN><CTLDEF id="P" type="Panel" size="400,50">
            <CONTROL type="GfxBtn" link="plist.MANAGER" pos="0,0" size="10,10"/>
            <CONTROL type="GfxBtn" link="Subtitles.SizeUp" pos="10,0" size="10,10"/>
            <CONTROL type="GfxBtn" link="App.About" pos="20,0" size="10,10"/>
            <CONTROL type="Text" link="Player.RadioRecord" pos="30,0" size="10,10"/>
            <CONTROL type="GfxBtn" link="No.Such" pos="40,0" size="10,10"/>
            <CONTROL type="Text" text="{title}" pos="50,0" size="10,10"/>
          </CTLDEF></SKIN>)")
                                        .Bytes());
  ASSERT_NE(builder.BuildControl(L"P", &form), nullptr);
  const wchar_t* want[] = {L"<img>0</img>Playlist manager", L"<img>0</img>Bigger subtitles", L"Hint.Command.452",
                           L"Hint.Command.067", L"", L"!SYS_PLAYING_TITLE!"};
  ASSERT_EQ(builder.Controls.size(), std::size(want) + 1);
  for (size_t i = 0; i < std::size(want); ++i)
    EXPECT_EQ(builder.Controls[i + 1]->Ctl->Hint, want[i]) << builder.Controls[i + 1]->link;
}

// A fallback button takes the hint meant for its own command only.
TEST(HoverButtonHint, TestHintTakesTheWordsAndTheKeyOfItsCommand) {
  THintSources src;
  src.Lang = [](const std::wstring& key) { return key == L"Hint.Command.204" ? L"Full screen" : L"?" + key; };
  src.CommandKey = [](int command) { return command == 204 ? std::wstring(L"Alt+Enter") : std::wstring(); };
  THoverButton b(204, 0, nullptr);
  b.TestHint(L"205", L"Hint.Command.204", src);
  EXPECT_EQ(b.Hint, L"");
  b.TestHint(L"204", L"Hint.Command.204", src);
  EXPECT_EQ(b.Hint, L"Full screen (Alt+Enter)");
  THoverButton other(101, 0, nullptr);
  other.TestHint(L"101", L"Hint.Command.101", src);
  EXPECT_EQ(other.Hint, L"?Hint.Command.101") << "no key: the words alone";
}

// The caption strips cut from the border's picture: the rim of 5 pixels
// cut away, 20 high; a picture narrower than 11 is taken whole.
TEST(BrandBorder, CaptionStripsLeaveTheRimOut) {
  TForm form;
  TForm::CreateArgs a;
  a.ClassName = L"KQBrandBorderTest";
  a.Bounds = Bounds(40, 40, 200, 100);
  ASSERT_TRUE(form.Create(a));
  TBrandBorder border(form);
  for (const int width : {60, 8}) {
    TBitmap pic(width, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < width; ++x) pic.SetPixel(x, y, x < 5 || y < 5 ? clRed : clBlue);
    border.SetImage(pic, TRect{5, 5, 5, 5}, 20);
    TBitmap act, inact;
    border.DrawBorderImages(act, inact);
    const int expected = width < 11 ? width : width - 10;
    for (const TBitmap* strip : {&act, &inact}) {
      EXPECT_EQ(strip->Width(), expected) << width;
      EXPECT_EQ(strip->Height(), 20) << width;
      // The picture's corner at (5, 5) lands on the strip's first pixel.
      EXPECT_EQ(strip->Pixel(0, 0), clBlue) << width;
    }
  }
}

}  // namespace
}  // namespace kq
