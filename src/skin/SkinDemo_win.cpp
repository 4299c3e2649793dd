// A test window dressed in the built-in skin: caption, video area, control
// panel and playlist footer inside the bitmap border, over a stand-in player
// whose "clip" is a clock (two hours long) that the play command starts.
// Tests drive it with real input and read its state line back.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "skin/SkinControls_win.h"

namespace kq {
namespace {

// Cuts to whole seconds: 3,723,999 ms gives 1:02:03 and 59,999 ms gives 00:59. Hours appear from
// 3600 s on and are not padded.
std::wstring Clock(std::int64_t ms) {
  const std::int64_t s = ms / 1000;
  auto two = [](std::int64_t v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); };
  if (s >= 3600) return std::to_wstring(s / 3600) + L":" + two(s / 60 % 60) + L":" + two(s % 60);
  return two(s / 60) + L":" + two(s % 60);
}

// Its public fields are shared with the form, whose timer and command handler write them directly.
// Seeks counts only calls of SeekTo, so a tick that moves Pos does not look like a seek in the
// state line.
class TDemoPlayer : public ISkinPlayer {
 public:
  bool Loaded = false, Playing = false;
  std::int64_t Pos = 0, Dur = 0;
  int Vol = 60;
  int Seeks = 0;
  int Grips = 0;  // presses handed on to the control panel
  bool HasPlayer() const override { return true; }
  void PanelMouseDown(TControl&, TMouseButton, TShiftState, int, int) override { ++Grips; }
  bool FileLoaded() const override { return Loaded; }
  std::int64_t PositionMs() const override { return Pos; }
  std::int64_t DurationMs() const override { return Dur; }
  void SeekTo(std::int64_t ms) override {
    // Dur is 0 until the clip is opened, so an earlier seek lands on 0 and still counts.
    Pos = std::max<std::int64_t>(0, std::min(ms, Dur));
    ++Seeks;
  }
  int Volume() const override { return Vol; }
  void SetVolume(int v) override { Vol = v; }
  std::wstring SysText(const std::wstring& t) const override {
    std::wstring out = t;
    auto put = [&out](const std::wstring& key, const std::wstring& value) {
      // The search goes on behind the inserted value, so a value that contains its own key cannot
      // loop forever.
      for (size_t at = out.find(key); at != std::wstring::npos; at = out.find(key, at + value.size()))
        out.replace(at, key.size(), value);
    };
    put(L"{POS}", Clock(Pos));
    put(L"{DUR}", Clock(Dur));
    const wchar_t* title = _wgetenv(L"KQ_DEMO_TITLE");
    // Put in last, so a title that itself holds {POS} or {DUR} is shown as written. The
    // environment variable wins over both fixed titles.
    put(L"{TITLE}", title ? title : Loaded ? L"Generated clip - KQ" : L"KQ");
    return out;
  }
};

// Publishes each linked command as a model that posts the command number.
struct TCommandPoster {
  HWND Target = nullptr;
  int Command = 0;
  // Posting instead of calling lets the caller return before the form acts, which matters for the
  // exit command that closes the form.
  void Run() { PostMessageW(Target, kKQCommandMessage, static_cast<WPARAM>(Command), 0); }
};

// Outlives the form: the skinned controls detach from these when freed.
struct TDemoEnv {
  TDemoPlayer player_;
  TModelManager models_;
  TBlindNotifier coreTimer_;
  // The command handlers keep raw pointers to the posters. With one heap block per poster the
  // vector may grow and move its unique_ptrs without moving a poster.
  std::vector<std::unique_ptr<TCommandPoster>> posters_;
};

// The skin reaches the player by two paths: directly through TSkinContext, or through a model
// whose poster sends a command number to HandleMessage. Both end in the shared player_, and
// ShowState turns its fields into the text that tests read.
class TSkinDemoForm : public TForm {
 public:
  explicit TSkinDemoForm(TDemoEnv& env)
      : player_(env.player_), models_(env.models_), coreTimer_(env.coreTimer_), posters_(env.posters_) {
    CreateArgs a;
    a.ClassName = L"KQSkinDemoForm";
    a.Caption = L"KQ skin";
    a.Bounds = Bounds(60, 60, 600, 450);
    a.Borderless = true;
    a.TaskbarButton = true;
    // The window is created first because the posters and the hover button below take its
    // Handle().
    Create(a);
    Name = L"frSkinDemo";
    border_ = std::make_unique<TBrandBorder>(*this);
    TPanel* holder = border_->Holder;

    auto panel = [&](const wchar_t* name, TAlign align, int size) {
      // The holder takes the new panel through Own, so the form's fields are plain pointers that
      // this class never deletes.
      auto* p = holder->Own(new TPanel());
      TPanel::CreateArgs pa;
      pa.Bounds = Bounds(0, 0, size, size);
      pa.Align = align;
      pa.DoubleBuffered = true;
      p->Create(*holder, pa);
      p->Name = name;
      return p;
    };
    caption_ = panel(L"KQCaption", TAlign::Top, 27);
    control_ = panel(L"pnControl", TAlign::Bottom, 72);
    playlist_ = panel(L"pnPlayList", TAlign::Right, 220);
    video_ = panel(L"pnVideo", TAlign::Client, 100);
    video_->Color = clBlack;
    auto* plBottom = playlist_->Own(new TPanel());
    TPanel::CreateArgs pb;
    pb.Bounds = Bounds(0, 0, 220, 36);
    pb.Align = TAlign::Bottom;
    plBottom->Create(*playlist_, pb);
    plBottom->Name = L"pnPlayListBottom";
    status_ = playlist_->Own(new TPanel());
    TPanel::CreateArgs ps;
    ps.Bounds = Bounds(0, 0, 220, 100);
    ps.Align = TAlign::Client;
    status_->Create(*playlist_, ps);
    status_->Name = L"lblStatus";

    for (const wchar_t* link : {L"App.SuperPlay", L"PlayList.OpenFiles", L"Player.FrameStep", L"Player.SpeedPlay",
                                L"Subtitles.Show", L"Audio.Mute", L"Player.ScreenShot", L"Window.VideoProps",
                                L"App.Prefs", L"PlayList.Prev", L"Window.PlayList", L"PlayList.Next", L"App.About",
                                L"Application.Scheduler", L"App.StayOnTop", L"App.Minimize", L"Window.FullScreen",
                                L"App.Exit", L"PList.AddFiles", L"PList.Remove", L"PList.Repeat", L"PList.Shuffle",
                                L"PList.Save", L"Position.Switch"}) {
      auto poster = std::make_unique<TCommandPoster>();
      poster->Target = Handle();
      poster->Command = SkinCommandForLink(link);
      // The models are registered before BuildSkinParts runs, since ctx hands it this manager.
      models_.SetModel(link, new TCommandModel(TBlindHandler::Of<&TCommandPoster::Run>(poster.get())));
      posters_.push_back(std::move(poster));
    }

    TSkinContext ctx;
    ctx.Player = &player_;
    ctx.Models = &models_;
    ctx.Timer = &coreTimer_;
    // A pack named by KQ_SKIN_NAME, looked for in "Skins" beside the program.
    std::wstring path = L"-";
    // The path stays "-" when the variable is unset or SkinPackPath returns an empty string.
    if (const wchar_t* name = _wgetenv(L"KQ_SKIN_NAME")) {
      wchar_t exe[MAX_PATH] = {};
      GetModuleFileNameW(nullptr, exe, MAX_PATH);
      std::wstring folder = exe;
      // Cuts at the last backslash, so C:\Apps\demo.exe becomes C:\Apps.
      folder.resize(folder.find_last_of(L'\\'));
      const std::wstring p = SkinPackPath(folder, name);
      if (!p.empty()) path = p;
    }
    parts_ = BuildSkinParts(path, ctx, caption_, control_, plBottom);
    // Without a border element, or without its picture, border_ keeps the state its constructor
    // gave it.
    if (parts_.BrdOW && parts_.BrdOW->Node) {
      const TXMLNode* n = parts_.BrdOW->Node;
      if (auto bmp = parts_.Builder->GetImage(n->Attr(L"bg"))) {
        border_->SetRectValues(Str2Point(n->Attr(L"bgsplit_lt")), Str2Point(n->Attr(L"bgsplit_rb")));
        const std::wstring bs = n->Attr(L"border_size");
        int v[4] = {4, 3, 4, 5};
        size_t start = 0;
        // Reads up to four comma-separated numbers and leaves the defaults where the list ends
        // early: "6,2" gives 6, 2, 4, 5. After the last number start is set past the end of the
        // string, which stops the loop.
        for (int i = 0; i < 4 && start <= bs.size(); ++i) {
          const size_t comma = bs.find(L',', start);
          v[i] = _wtoi(bs.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start).c_str());
          start = comma == std::wstring::npos ? bs.size() + 1 : comma + 1;
        }
        border_->SetImage(*bmp, {v[0], v[1], v[2], v[3]}, 20);
      }
    }
    // One fallback command button where it can be seen and clicked (the
    // main window keeps its 36 out of sight).
    hover_ = status_->Own(new THoverButton(100, 0, Handle()));
    hover_->CreateCustom(*status_, Bounds(10, 10, 21, 21));
    hover_->Name = L"hbPlay";
    hover_->bmpBG = parts_.Builder->GetImage(L"Ft.btStop");
    // The playlist side takes the skin's playlist colours.
    playlist_->Color = parts_.Builder->ORes.MapColor(L"Color.PL", 0, clBlack);
    status_->Color = playlist_->Color;
    status_->FontColor = parts_.Builder->ORes.MapColor(L"Color.PL", 1, clWhite);
    tick_.SetInterval(100);
    tick_.OnTimer = [this](TTimer&) {
      // Adds a fixed 100 to match the timer interval, so the two must change together. It does not
      // measure time: late ticks make the clip run slow. At Dur the position stops, but Playing
      // stays true.
      if (player_.Playing) player_.Pos = std::min(player_.Dur, player_.Pos + 100);
      // The skin got this notifier as ctx.Timer; it is told after Pos has moved, so listeners read
      // the new position.
      coreTimer_.Notify();
      ShowState();
    };
    tick_.SetEnabled(true);
    ShowState();
    Show();
  }
  // The timer callback captures this, so it is switched off before the members it uses are
  // destroyed.
  ~TSkinDemoForm() override { tick_.SetEnabled(false); }

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // border_ is null until the constructor makes it; until then the message goes on to TForm.
    if (msg == WM_NCHITTEST && border_) {
      result = border_->NCHitTest(lp);
      return true;
    }
    // Only records the new state and asks for a repaint. There is no return here, so TForm still
    // handles the activation.
    if (msg == WM_NCACTIVATE && border_) {
      border_->Active = wp != 0;
      SkinGlobals().WindowActive = wp != 0;
      Invalidate();
    }
    if (msg == kKQCommandMessage) {
      // Stored before the number is looked at, so a command without an action here still shows up
      // as cmd= in the state line.
      lastCommand_ = static_cast<int>(wp);
      if (wp == 102) {
        // The generated clip: opened by the first play, paused and resumed after.
        if (!player_.Loaded) {
          player_.Loaded = true;
          player_.Dur = 2 * 3600 * 1000;
          player_.Pos = 0;
          player_.Playing = true;
        } else {
          // Resuming at the end of the clip leaves Pos at Dur; only a seek brings it back.
          player_.Playing = !player_.Playing;
        }
      } else if (wp == 453) {
        // wWinMain owns the form until Run returns, so the object still exists when ShowState
        // follows.
        Close();
      }
      ShowState();
      result = 0;
      return true;
    }
    return TForm::HandleMessage(msg, wp, lp, result);
  }

 private:
  void ShowState() {
    const std::wstring s = L"cmd=" + std::to_wstring(lastCommand_) + L" loaded=" + std::to_wstring(player_.Loaded) +
                           L" playing=" + std::to_wstring(player_.Playing) + L" pos=" + std::to_wstring(player_.Pos) +
                           L" seeks=" + std::to_wstring(player_.Seeks) + L" vol=" + std::to_wstring(player_.Vol) +
                           L" grips=" + std::to_wstring(player_.Grips) +
                           L" pack=" + (parts_.FromPack ? L"file" : L"builtin");
    // Runs on each 100 ms tick, so the label is set and repainted only when the text differs.
    // Flags print as 0 or 1, as in "loaded=1 playing=0".
    if (status_->Text() != s) {
      status_->SetText(s);
      status_->Invalidate();
    }
  }

  std::unique_ptr<TBrandBorder> border_;
  TPanel *caption_ = nullptr, *control_ = nullptr, *playlist_ = nullptr, *video_ = nullptr, *status_ = nullptr;
  TDemoPlayer& player_;
  TModelManager& models_;
  TBlindNotifier& coreTimer_;
  std::vector<std::unique_ptr<TCommandPoster>>& posters_;
  TSkinParts parts_;
  THoverButton* hover_ = nullptr;
  TTimer tick_;
  int lastCommand_ = 0;
};

}  // namespace
}  // namespace kq

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace kq;
  Application().SetTitle(L"KQ skin");
  TDemoEnv env;
  auto form = std::make_unique<TSkinDemoForm>(env);
  Application().MainForm = form.get();
  const int code = Application().Run();
  // The form is freed while env is still alive, because its controls detach from the models and
  // the notifier in there.
  form.reset();
  return code;
}
