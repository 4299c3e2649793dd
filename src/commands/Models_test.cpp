/*
 * Runs the notifier, the name registry and the lazy modeller against listeners that write their
 * names into one journal, so that the order and the number of calls are compared in one go. Tests
 * that look at log text first put a capture object in place of the command log sink. Models are
 * made with new and handed to the registry by name; they are then freed through DestroyModel, by a
 * plain delete, or by whatever is destroyed at the end of a scope, and several tests check what
 * each way leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/LazyModeller.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"

namespace kq {
namespace {

// Records, in one shared journal, which listener ran.
struct Listener {
  // Not owned; the journal has to outlive every handler made from this listener.
  std::vector<std::string>* journal;
  std::string name;
  void Hit() { journal->push_back(name); }
  // A second method gives handlers that Detach can tell apart from those of Hit, even on the same
  // object.
  void Other() { journal->push_back(name + "/other"); }
  // The handler stores the address of this listener, so the listener must stay where it is while
  // attached. Handlers of two listeners share one method part and differ only in the object.
  TBlindHandler H() { return TBlindHandler::Of<&Listener::Hit>(this); }
  TBlindHandler O() { return TBlindHandler::Of<&Listener::Other>(this); }
};

struct LogCapture {
  std::vector<std::wstring> lines;
  LogCapture() {
    // The sink keeps a pointer to this capture, so the destructor has to take it out again or a
    // later log line would write into a dead vector. Each view is copied into a string here.
    SetCommandLogSink([this](std::wstring_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() { SetCommandLogSink(nullptr); }
};

TEST(BlindNotifier, NotifiesInAttachOrderAndDetachesByMethod) {
  std::vector<std::string> j;
  Listener a{&j, "a"}, b{&j, "b"};
  TBlindNotifier n;
  EXPECT_TRUE(n.IsEmpty());
  n.Attach(a.H());
  n.Attach(b.O());
  n.Attach(b.H());
  n.Attach(a.H());  // twice: called twice
  n.Attach({});     // null slot: skipped
  n.Notify();
  EXPECT_EQ(j, (std::vector<std::string>{"a", "b/other", "b", "a"}));
  j.clear();
  // Of the slots a, b/other, b, a, null this empties the first, third and fourth, leaving only
  // b/other to be called.
  n.Detach(b.H());  // same method: a's slots go too
  n.Notify();
  EXPECT_EQ(j, (std::vector<std::string>{"b/other"}));
  EXPECT_FALSE(n.IsEmpty());  // emptied slots still count
}

// Attaching from inside a notification waits for the next one; detaching
// from inside skips the emptied slot.
TEST(BlindNotifier, ChangesDuringNotifyApplyFromTheRightSlot) {
  struct Reentrant {
    TBlindNotifier* n;
    std::vector<std::string>* j;
    Listener* late;
    void Run() {
      j->push_back("r");
      n->Attach(late->H());
      // Run is slot 0 and late.O() is slot 1, so this empties the slot Notify is about to reach.
      // The slot appended just before is number 2, beyond the count of 2 taken when Notify began,
      // so only "r" is recorded.
      n->Detach(late->O());
    }
  };
  std::vector<std::string> j;
  TBlindNotifier n;
  Listener late{&j, "late"};
  Reentrant r{&n, &j, &late};
  n.Attach(TBlindHandler::Of<&Reentrant::Run>(&r));
  n.Attach(late.O());
  n.Notify();
  EXPECT_EQ(j, (std::vector<std::string>{"r"}));
}

TEST(ModelManager, ListenersBeforePublishSeeReplaceThenStateInOrder) {
  std::vector<std::string> j;
  Listener own{&j, "own"}, replaced{&j, "replaced"}, withState{&j, "withState"};
  TModelManager mgr;
  // Attaching creates the slot for a name before a model exists, and the three spellings used in
  // this test all reach that one slot.
  mgr.Attach(L"Audio.Mute", replaced.H());
  mgr.AttachWithState(L"AUDIO.MUTE", withState.H());
  EXPECT_EQ(mgr.ProxyCount(), 1u);
  auto* model = new TSInt32Model(0, own.H());
  mgr.SetModel(L"audio.mute", model);
  // Publishing notifies the model-changed list and then the state list. A listener attached with
  // state is on both, hence twice; the model's own listener is silent because its value did not
  // change.
  EXPECT_EQ(j, (std::vector<std::string>{"replaced", "withState", "withState"}));
  EXPECT_EQ(model->OwnerProxy(), &mgr.GetProxy(L"Audio.Mute"));

  j.clear();
  mgr.SetSInt32(L"Audio.Mute", 0);  // unchanged: nobody
  EXPECT_TRUE(j.empty());
  mgr.SetSInt32(L"Audio.Mute", 1);
  // A value change runs the model's own listeners before those of the name. The listener attached
  // without state hears only of replaced models.
  EXPECT_EQ(j, (std::vector<std::string>{"own", "withState"}));

  j.clear();
  mgr.DestroyModel(L"Audio.Mute");
  EXPECT_EQ(j, (std::vector<std::string>{"replaced", "withState", "withState"}));
  EXPECT_EQ(mgr.GetModel(L"Audio.Mute"), nullptr);
  mgr.DestroyModel(L"Audio.Mute");  // empty slot: nothing
  EXPECT_EQ(mgr.ProxyCount(), 1u);
}

TEST(ModelManager, TypedAccessIgnoresAbsentAndOtherKinds) {
  TModelManager mgr;
  int object = 0;
  mgr.SetModel(L"Int", new TSInt32Model(7));
  mgr.SetModel(L"Str", new TStringModel(L"a"));
  mgr.SetModel(L"Obj", new TObjectModel(&object));
  EXPECT_EQ(mgr.GetSInt32(L"Int"), 7);
  EXPECT_EQ(mgr.GetSInt32(L"Str"), 0);
  EXPECT_EQ(mgr.GetSInt32(L"None"), 0);
  EXPECT_EQ(mgr.GetString(L"Int"), L"");
  EXPECT_EQ(mgr.GetObject(L"Obj"), &object);
  EXPECT_EQ(mgr.GetObject(L"Int"), nullptr);
  // Writes to a model of another kind are dropped: they neither convert the value nor replace the
  // model.
  mgr.SetString(L"Int", L"x");
  mgr.SetSInt32(L"Str", 3);
  mgr.SetString(L"str", L"b");
  EXPECT_EQ(mgr.GetSInt32(L"Int"), 7);
  EXPECT_EQ(mgr.GetString(L"Str"), L"b");
  for (const wchar_t* n : {L"Int", L"Str", L"Obj"}) mgr.DestroyModel(n);
}

TEST(ModelManager, ExecuteRunsCommandsAndTogglesIntegers) {
  // Declared before the registry and so destroyed after it, because the registry still writes to
  // the sink from its destructor.
  LogCapture log;
  std::vector<std::string> j;
  Listener cmd{&j, "cmd"};
  TModelManager mgr;
  mgr.SetModel(L"Playback.Play", new TSInt32Model(5));
  mgr.SetModel(L"Video.FullScreen", new TCommandModel({}));
  mgr.SetModel(L"Seek.SetBookmark", new TCommandModel(cmd.H()));
  // An integer model is toggled rather than run: 5 becomes 0, and the next call turns 0 into 1.
  mgr.Execute(L"playback.play");
  EXPECT_EQ(mgr.GetSInt32(L"Playback.Play"), 0);
  mgr.Execute(L"Playback.Play");
  EXPECT_EQ(mgr.GetSInt32(L"Playback.Play"), 1);
  mgr.Execute(L"Video.FullScreen");
  mgr.Execute(L"Seek.SetBookmark");
  mgr.Execute(L"Nothing.Here");
  EXPECT_EQ(j, (std::vector<std::string>{"cmd"}));
  EXPECT_EQ(log.lines.back(), L"Execute:Nothing.Here");
  // Being enabled says nothing about having a handler: this command was made with an empty one and
  // its Execute does nothing.
  EXPECT_TRUE(dynamic_cast<TCommandModel*>(mgr.GetModel(L"Video.FullScreen"))->IsEnabled());
}

// A command whose handler replaces its own name's model with an integer one:
// Execute toggles the new model.
TEST(ModelManager, ExecuteLooksAgainAfterTheHandler) {
  struct Swapper {
    TModelManager* mgr;
    // The command model whose Execute is still on the call stack while Run swaps it out, kept so
    // that it can be freed afterwards.
    TModel* old = nullptr;
    void Run() {
      old = mgr->GetModel(L"X");
      mgr->SetModel(L"X", new TSInt32Model(0));
    }
  };
  TModelManager mgr;
  Swapper s{&mgr};
  mgr.SetModel(L"X", new TCommandModel(TBlindHandler::Of<&Swapper::Run>(&s)));
  mgr.Execute(L"X");
  EXPECT_EQ(mgr.GetSInt32(L"X"), 1);
  // Deleted while the registry still exists, since a dying model may look at its owner proxy. That
  // proxy now holds the integer model, so the name is not emptied.
  delete s.old;  // replaced models are not freed by the registry
}

TEST(ModelManager, DestructionReportsAndFreesWhatIsLeft) {
  LogCapture log;
  {
    TModelManager mgr;
    // Asking for a proxy is enough to create it, so the count logged below is 2 although only one
    // name holds a model.
    mgr.GetProxy(L"Empty");
    mgr.SetModel(L"Left.Over", new TStringModel(L"x"));
  }
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], L"TBasicModelManager.Destroy: Proxies left=2");
  EXPECT_EQ(log.lines[1], L"!TBasicModelManager.Destroy: Not freed entity=\"Left.Over\"");
}

TEST(ModelManager, FreeingAPublishedModelEmptiesItsName) {
  std::vector<std::string> j;
  Listener replaced{&j, "replaced"};
  TModelManager mgr;
  mgr.Attach(L"N", replaced.H());
  auto* m = new TSInt32Model(1);
  mgr.SetModel(L"N", m);
  // Publishing has already called the listener once; clearing leaves only the call caused by the
  // delete.
  j.clear();
  delete m;
  EXPECT_EQ(mgr.GetModel(L"N"), nullptr);
  EXPECT_EQ(j, (std::vector<std::string>{"replaced"}));
}

TEST(LazyModeller, KeepsFirstModelsAndFreesItsOwnInOrder) {
  LogCapture log;
  std::vector<std::string> j;
  Listener first{&j, "first"}, second{&j, "second"}, change{&j, "change"};
  TModelManager mgr;
  {
    TLazyModeller lazy(mgr);
    lazy.GetLazyProxy(L"Cmd").SetOnCommand(first.H());
    // The name already has a command, so this handler is ignored and Execute below records only
    // "first".
    lazy.GetLazyProxy(L"Cmd").SetOnCommand(second.O());
    mgr.Execute(L"Cmd");
    EXPECT_EQ(j, (std::vector<std::string>{"first"}));

    lazy.GetLazyProxy(L"Int").SetInt(3);
    TModel* intModel = mgr.GetModel(L"Int");
    lazy.GetLazyProxy(L"Int").SetOnChange(change.H());
    lazy.GetLazyProxy(L"Int").SetInt(4);
    // The same pointer shows that the second SetInt changed the value from 3 to 4 in place, which
    // is also why the listener attached in between was called.
    EXPECT_EQ(mgr.GetModel(L"Int"), intModel);
    EXPECT_EQ(lazy.GetLazyProxy(L"Int").Int(), 4);
    EXPECT_EQ(j.back(), "change");

    lazy.GetLazyProxy(L"Str").SetStr(L"a");
    lazy.GetLazyProxy(L"Str").SetStr(L"b");
    EXPECT_EQ(lazy.GetLazyProxy(L"Str").Str(), L"b");
    lazy.GetLazyProxy(L"None").SetOnChange(change.H());  // nothing published: nothing

    // Someone else's model over a lazy name stays theirs.
    auto* foreign = new TSInt32Model(9);
    // Fetched before the swap, because afterwards the name leads only to the foreign model.
    TModel* replacedStr = mgr.GetModel(L"Str");
    mgr.SetModel(L"Str", foreign);
    // Freed only once the name holds the foreign model; a model deleted while still published
    // would empty its name.
    delete replacedStr;
  }
  // The lazy modeller is gone and took its own two models with it, while the registry and the
  // foreign model live on.
  EXPECT_EQ(mgr.GetModel(L"Cmd"), nullptr);
  EXPECT_EQ(mgr.GetModel(L"Int"), nullptr);
  EXPECT_EQ(mgr.GetSInt32(L"Str"), 9);
  mgr.DestroyModel(L"Str");
}

}  // namespace
}  // namespace kq
