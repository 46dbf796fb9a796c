/*
 * Performs events built from small action lists and compares the text they leave in Log with an
 * expected string, so the order of the letters shows which actions ran and when. The fixture
 * registers tracing functions as script built-ins, and helper functions build actions that call
 * them. A test then gives an object its actions, compiles them, adds an instance and performs the
 * event. Functions have to be registered before an action naming them is built, because the id is
 * looked up at that point. Log, GameState and the script argument values are global, so tests set
 * or clear them around a run.
 */
#include "runner/model/Event_Main.h"

#include <gtest/gtest.h>

#include "runner/model/Action_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/script/Code_Error.h"
#include "tests/script/Script_Test_Support.h"
#include "tests/common/RunnerFixture.h"

namespace qv {
namespace {

// The handlers are free functions that know nothing of the fixture, so they report through this
// shared string.
std::string Log;

std::string Text(const RValue& v) {
  if (v.IsString()) return v.str;
  const double r = v.real;
  // A whole number prints without decimals, so 3.0 gives "3" while 2.5 gives "2.500000". The value
  // must fit in int64 for the cast, as the small numbers used here do.
  return r == static_cast<double>(static_cast<int64_t>(r)) ? std::to_string(static_cast<int64_t>(r)) : std::to_string(r);
}

void Trace(CInstance*, CInstance*, int32_t argc, const RValue* args, RValue&) {
  for (int32_t k = 0; k < argc; ++k) Log += Text(args[k]);
}
// A missing instance prints as 0, which looks the same as an instance whose id is 0.
void TraceWho(CInstance* self, CInstance* other, int32_t, const RValue*, RValue&) {
  Log += "[" + std::to_string(self ? self->id : 0) + "/" + std::to_string(other ? other->id : 0) + "]";
}
void TraceEvent(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  Log += "<" + std::to_string(GameState.CurrentEventObject) + "," + std::to_string(GameState.CurrentEventType) + "," +
         std::to_string(GameState.CurrentEventNumber) + ">";
}
// A capital R stands for a set relative flag, a small r for a cleared one.
void TraceRelative(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  Log += GameState.ArgumentRelative ? "R" : "r";
}
// Hands its argument back as the result, so the text given to Question decides how the question is
// answered.
void Answer(CInstance*, CInstance*, int32_t, const RValue* args, RValue& result) { result = args[0]; }
// Starts user event 10 from within a running event, for the same pair of instances. Called from
// event 10 itself, it recurses.
void Nested(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue&) {
  PerformEvent(self, other, EVENT_OTHER, 10);
}
void RequestEnd(CInstance*, CInstance*, int32_t, const RValue*, RValue&) { GameState.RoomRequest = ROOM_REQUEST_END; }
// An argument of at least 0.5 picks other, a smaller one self. The id logged is that of the
// caller, not of the target.
void DestroyTarget(CInstance* self, CInstance* other, int32_t, const RValue* args, RValue&) {
  // What the destroy command does: the destroy event first, then the flag.
  CInstance* target = args[0].real >= 0.5 ? other : self;
  Log += "d" + std::to_string(self->id);
  PerformEvent(target, target, EVENT_DESTROY, 0);
  // The flag is set after the event, so the target does not yet count as deleted while its destroy
  // event runs.
  target->deleted = true;
}
// Reads the global script arguments instead of its own parameters, which shows what a code action
// has put there.
void ScriptArguments(CInstance*, CInstance*, int32_t, const RValue*, RValue&) {
  Log += Text(ArgumentValues[0]) + Text(ArgumentValues[1]);
}
void CountArguments(CInstance*, CInstance*, int32_t argc, const RValue* args, RValue&) {
  Log += "n" + std::to_string(argc);
  for (int32_t k = 0; k < argc; ++k) Log += Text(args[k]);
}

// Actions as the game data would give them.
std::unique_ptr<CAction> Fn(const std::string& name, std::vector<std::string> args = {}, int32_t argKind = 0) {
  auto a = std::make_unique<CAction>();
  a->execution_type = EXECUTE_FUNCTION;
  a->function_name = name;
  // The id is fixed here, so a function registered later would not be found by this action.
  FindFunctionId(name, a->function_id);
  a->argument_count = static_cast<int32_t>(args.size());
  for (size_t k = 0; k < args.size(); ++k) {
    a->argument_texts[k] = args[k];
    a->argument_kinds[k] = argKind;
  }
  return a;
}
// The value goes in with argument kind 0 and is evaluated as an expression, so "0", "'text'" and
// "object_index" all work as answers.
std::unique_ptr<CAction> Question(const std::string& value, bool negated = false) {
  auto a = Fn("answer", {value});
  a->is_question = true;
  a->not_flag = negated;
  return a;
}
// For actions told apart by their kind instead of a function name. The execution type stays as the
// constructor left it, so callers that need code to run set it themselves.
std::unique_ptr<CAction> Kind(int32_t kind, std::vector<std::string> args = {}) {
  auto a = std::make_unique<CAction>(kind);
  a->argument_count = static_cast<int32_t>(args.size());
  for (size_t k = 0; k < args.size(); ++k) a->argument_texts[k] = args[k];
  return a;
}
std::unique_ptr<CAction> Code(const std::string& text) {
  // The source of this kind of action is its first argument, whereas a library action keeps it in
  // the code field.
  auto a = Kind(ACTION_CODE, {text});
  a->execution_type = EXECUTE_CODE;
  return a;
}
// Takes the action over and gives it back, so the call can be wrapped around Fn or Question inside
// a List.
std::unique_ptr<CAction> AppliesTo(std::unique_ptr<CAction> a, int32_t target) {
  a->uses_applies_to = true;
  a->applies_to = target;
  return a;
}

// Gives each test a world with the tracing functions registered. Define fills events of objects
// made by Object, and Run does the whole round for a single list of actions.
class EventTest : public qvtest::RunnerTest {
 protected:
  CErrorCapture errors_;  // reports are kept, not shown, and undone after the test
  void SetUp() override {
    // The last parameter is the argument count; -1 is used for the two handlers that loop over
    // however many arguments they get.
    EnsureBuiltin("trace", Trace, -1);
    EnsureBuiltin("who", TraceWho, 0);
    EnsureBuiltin("event", TraceEvent, 0);
    EnsureBuiltin("relative", TraceRelative, 0);
    EnsureBuiltin("answer", Answer, 1);
    EnsureBuiltin("nested", Nested, 0);
    EnsureBuiltin("request_end", RequestEnd, 0);
    EnsureBuiltin("destroy", DestroyTarget, 1);
    EnsureBuiltin("count", CountArguments, -1);
    EnsureBuiltin("script_arguments", ScriptArguments, 0);
    Log.clear();
  }
  int32_t Object(int32_t parent = -1) {
    const int32_t o = AddObjectResource();
    GetObjectResource(o)->parent_index = parent;
    // The parent is recorded in the world as well as in the object resource, and both have to
    // agree. Index 0 is a valid parent, so only negative values mean none.
    if (parent >= 0) world.SetParent(o, parent);
    return o;
  }
  // Fills (type, number) of object with the actions and compiles them.
  void Define(int32_t object, int32_t type, int32_t number, std::vector<std::unique_ptr<CAction>> actions) {
    // Actions are appended, so a second Define for the same event would extend its list instead of
    // replacing it.
    CEvent* e = GetObjectResource(object)->GetOrCreateEvent(type, number);
    for (auto& a : actions) e->actions.push_back(std::move(a));
    // A failed assertion here leaves Define only; the calling test goes on.
    ASSERT_TRUE(e->CompileActions()) << ErrorChannel.ErrorLast;
  }
  // Builds the vector by moving, since unique pointers cannot be copied out of an initializer
  // list. The fold pushes them in the order they are written.
  template <typename... A>
  static std::vector<std::unique_ptr<CAction>> List(A... a) {
    std::vector<std::unique_ptr<CAction>> v;
    (v.push_back(std::move(a)), ...);
    return v;
  }
  // Uses a fresh object and instance per call, so several runs in one test do not share events.
  // Self and other are the same instance.
  std::string Run(std::vector<std::unique_ptr<CAction>> actions) {
    const int32_t o = Object();
    Define(o, EVENT_OTHER, 10, std::move(actions));
    CInstance* self = world.Add(o);
    Log.clear();
    PerformEvent(self, self, EVENT_OTHER, 10);
    return Log;
  }
  // The first instance added gets id 100001 and the next ones count up, which the expected strings
  // rely on.
  CTestWorld world;
};

TEST_F(EventTest, QuestionsBlocksAndElse) {
  auto list = [](const char* answer, bool negated) {
    // The question governs the block A, B; the else governs C alone, so D runs in both cases.
    return List(Question(answer, negated), Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'A'"}), Fn("trace", {"'B'"}),
                Kind(ACTION_END_BLOCK), Kind(ACTION_ELSE), Fn("trace", {"'C'"}), Fn("trace", {"'D'"}));
  };
  EXPECT_EQ(Run(list("1", false)), "ABD");
  EXPECT_EQ(Run(list("0", false)), "CD");
  EXPECT_EQ(Run(list("1", true)), "CD");
  // 0.49 counts as false, and the negation turns that into true.
  EXPECT_EQ(Run(list("0.49", true)), "ABD");
  EXPECT_EQ(Run(list("'text'", false)), "CD");  // a text answers false
  // A question with nothing to call answers false, also when negated.
  auto empty = Question("1", true);
  empty->execution_type = EXECUTE_NOTHING;
  EXPECT_EQ(Run(List(std::move(empty), Fn("trace", {"'A'"}), Kind(ACTION_ELSE), Fn("trace", {"'B'"}))), "B");
  // An else that follows no question does nothing; nested questions skip whole units.
  EXPECT_EQ(Run(List(Kind(ACTION_ELSE), Fn("trace", {"'E'"}))), "E");
  // The first question is false and skips the second one together with the X it governs, so only Y
  // is left.
  EXPECT_EQ(Run(List(Question("0"), Question("1"), Fn("trace", {"'X'"}), Fn("trace", {"'Y'"}))), "Y");
  EXPECT_EQ(Run(List(Question("0"), Kind(ACTION_REPEAT, {"3"}), Fn("trace", {"'X'"}), Fn("trace", {"'Y'"}))), "Y");
}

TEST_F(EventTest, RepeatAndExit) {
  // The count is rounded to the nearest whole number, a half going to the even one: 2.5 repeats
  // twice and 3.5 four times.
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"2.5"}), Fn("trace", {"'X'"}), Fn("trace", {"'Y'"}))), "XXY");
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"3.5"}), Fn("trace", {"'X'"}))), "XXXX");
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"0"}), Fn("trace", {"'X'"}), Fn("trace", {"'Y'"}))), "Y");
  // A negative count acts like zero, and the whole block is passed over, not just its first
  // action.
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"-2"}), Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'X'"}),
                     Kind(ACTION_END_BLOCK), Fn("trace", {"'Y'"}))),
            "Y");
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"2"}), Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'A'"}),
                     Fn("trace", {"'B'"}), Kind(ACTION_END_BLOCK), Fn("trace", {"'C'"}))),
            "ABABC");
  // Exit inside a block inside a repeat ends the whole event.
  EXPECT_EQ(Run(List(Kind(ACTION_REPEAT, {"3"}), Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'A'"}),
                     Kind(ACTION_EXIT), Kind(ACTION_END_BLOCK), Fn("trace", {"'B'"}))),
            "A");
  // A block that is never closed runs to the end of the list.
  EXPECT_EQ(Run(List(Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'A'"}))), "A");
}

TEST_F(EventTest, AppliesToOtherAndToAnObjectWithDescendants) {
  const int32_t p = Object();
  const int32_t c = Object(p);
  const int32_t x = Object();
  const int32_t runner = Object();
  Define(runner, EVENT_OTHER, 10,
         List(AppliesTo(Fn("who"), TARGET_OTHER), AppliesTo(Fn("who"), p), AppliesTo(Fn("who"), x)));
  CInstance* i1 = world.Add(p);  // 100001
  CInstance* i2 = world.Add(c);  // 100002
  CInstance* i3 = world.Add(c);  // 100003
  CInstance* self = world.Add(runner);
  CInstance* other = world.Add(x);  // 100005
  // Still in the world but flagged, so it must not show up in the trace.
  i3->deleted = true;
  Log.clear();
  PerformEvent(self, other, EVENT_OTHER, 10);
  // TARGET_OTHER swaps the pair, giving 100005/100004. An object target keeps the event's other,
  // 100005, and visits the instances of p and of its child c, without the deleted 100003. The last
  // entry is the instance of x, which meets itself as other.
  EXPECT_EQ(Log, "[100005/100004][100001/100005][100002/100005][100005/100005]");
  (void)i1;
  (void)i2;

  // A question applied to an object without instances answers true; with one false
  // instance answer it is false.
  const int32_t empty = Object();
  Log.clear();
  const int32_t q = Object();
  // The first object made has index 0, so object_index is 0 for the instance of p and 1 for that
  // of c. The answers differ, and the question as a whole is false.
  Define(q, EVENT_OTHER, 10,
         List(AppliesTo(Question("1"), empty), Fn("trace", {"'T'"}), AppliesTo(Question("object_index"), p),
              Fn("trace", {"'U'"}), Kind(ACTION_ELSE), Fn("trace", {"'F'"})));
  CInstance* asker = world.Add(q);
  PerformEvent(asker, asker, EVENT_OTHER, 10);
  EXPECT_EQ(Log, "TF");
}

TEST_F(EventTest, InheritedEventsThroughTwoLevelsAndNestedEventsRestoreTheGlobals) {
  const int32_t g = Object();
  const int32_t p = Object(g);
  const int32_t c = Object(p);
  Define(g, EVENT_CREATE, 0, List(Fn("event"), Fn("nested"), Fn("event")));
  Define(p, EVENT_OTHER, 10, List(Fn("event")));
  // An empty event on the child counts as absent: the parent's is used.
  GetObjectResource(c)->GetOrCreateEvent(EVENT_OTHER, 10);
  CInstance* self = world.Add(c);
  // Arbitrary values that none of the performed events would set, so a missing restore would show.
  GameState.CurrentEventObject = 77;
  GameState.CurrentEventType = 8;
  GameState.CurrentEventNumber = 5;
  PerformEvent(self, self, EVENT_CREATE, 0);
  // The object reported is the one that defines the event, not the instance's own: create is found
  // on g (0), the nested user event on p (1). The third entry shows the outer values back in place
  // after the nested event.
  EXPECT_EQ(Log, "<0,0,0><1,7,10><0,0,0>");
  EXPECT_EQ(GameState.CurrentEventObject, 77);
  EXPECT_EQ(GameState.CurrentEventType, 8);
  EXPECT_EQ(GameState.CurrentEventNumber, 5);

  // event_inherited's route: the parent's event performed for the same instance.
  Log.clear();
  // The search starts at p, which has no create event, and climbs to g, so the trace is the same.
  PerformObjectEvent(self, self, p, EVENT_CREATE, 0);
  EXPECT_EQ(Log, "<0,0,0><1,7,10><0,0,0>");
}

TEST_F(EventTest, CollisionEventsThroughTheOtherObjectsParent) {
  const int32_t xp = Object();
  const int32_t x = Object(xp);
  const int32_t pp = Object();
  const int32_t p = Object(pp);
  const int32_t c = Object(p);
  // X has a collision event with P only: it serves collisions with C.
  Define(x, EVENT_COLLISION, p, List(Fn("trace", {"'XP'"})));
  int32_t definer = -1;
  // The lookup also puts out the object that holds the event, here x itself.
  EXPECT_EQ(FindEventForPerform(x, EVENT_COLLISION, c, definer), GetObjectResource(x)->GetEvent(EVENT_COLLISION, p));
  EXPECT_EQ(definer, x);
  EXPECT_EQ(GetObjectResource(x)->FindInheritedEvent(EVENT_COLLISION, c), GetObjectResource(x)->GetEvent(EVENT_COLLISION, p));
  // X's parent with an event for C itself wins: the self chain is walked for C first.
  Define(xp, EVENT_COLLISION, c, List(Fn("trace", {"'PC'"})));
  // An exact match higher up in x's own chain beats a match in x through the other object's
  // parent.
  EXPECT_EQ(GetObjectResource(x)->FindInheritedEvent(EVENT_COLLISION, c), GetObjectResource(xp)->GetEvent(EVENT_COLLISION, c));
  CInstance* self = world.Add(x);
  CInstance* other = world.Add(c);
  PerformEvent(self, other, EVENT_COLLISION, c);
  EXPECT_EQ(Log, "PC");
  // Further up the other's chain: an event with PP serves P and C when nothing nearer does.
  const int32_t y = Object();
  Define(y, EVENT_COLLISION, pp, List(Fn("event")));
  Log.clear();
  CInstance* ys = world.Add(y);
  PerformEvent(ys, other, EVENT_COLLISION, c);
  // The number reported is c, the object asked for, although the event is stored under pp.
  EXPECT_EQ(Log, "<" + std::to_string(y) + ",4," + std::to_string(c) + ">");
  // Object x does not descend from pp, so the event for pp does not serve it.
  EXPECT_EQ(GetObjectResource(y)->FindInheritedEvent(EVENT_COLLISION, x), nullptr);
  EXPECT_TRUE(GetObjectResource(c)->HasAncestor(pp));
  // An object is not its own ancestor.
  EXPECT_FALSE(GetObjectResource(c)->HasAncestor(c));
}

TEST_F(EventTest, APendingRoomRequestStopsEverything) {
  // The request comes in the first of five passes: neither the remaining passes nor C run.
  EXPECT_EQ(Run(List(Fn("trace", {"'A'"}), Kind(ACTION_REPEAT, {"5"}), Kind(ACTION_BEGIN_BLOCK), Fn("trace", {"'B'"}),
                     Fn("request_end"), Kind(ACTION_END_BLOCK), Fn("trace", {"'C'"}))),
            "AB");
  // PerformEvent refuses to start while it is pending.
  const int32_t o = Object();
  Define(o, EVENT_CREATE, 0, List(Fn("trace", {"'Z'"})));
  CInstance* i = world.Add(o);
  Log.clear();
  PerformEvent(i, i, EVENT_CREATE, 0);
  // The request left by Run is still pending, so performing for all instances is refused as well.
  PerformEventForAll(EVENT_CREATE, 0);
  EXPECT_EQ(Log, "");
  GameState.RoomRequest = ROOM_REQUEST_NONE;
  // With the request withdrawn, only i has a create event to run; the instance left over from Run
  // adds nothing.
  PerformEventForAll(EVENT_CREATE, 0);
  EXPECT_EQ(Log, "Z");
}

TEST_F(EventTest, DestroyEventsDestroyingThemselvesOrEachOtherEnd) {
  const int32_t o = Object();
  Define(o, EVENT_DESTROY, 0, List(Fn("destroy", {"0"}), Fn("trace", {"'e'"})));
  CInstance* a = world.Add(o);
  // The temporary argument vector and result live until the call returns, so the handler can use
  // both.
  DestroyTarget(a, a, 1, std::vector<RValue>{RValue::Real(0)}.data(), *std::make_unique<RValue>());
  // The first d comes from the direct call, the second from the action in the destroy event. That
  // inner call does not start the event again but sets the flag, and the list still goes on to e.
  EXPECT_EQ(Log, "d100001d100001e");
  EXPECT_TRUE(a->deleted);

  const int32_t m = Object();
  Define(m, EVENT_DESTROY, 0, List(Fn("destroy", {"1"}), Fn("trace", {"'e'"})));
  CInstance* b = world.Add(m);
  CInstance* c = world.Add(m);
  Log.clear();
  // The event of b destroys its other, c. DestroyTarget passes c as both self and other, so c's
  // action asks for c again, which starts nothing. The first e is then c's and the second b's.
  PerformEvent(b, c, EVENT_DESTROY, 0);
  EXPECT_EQ(Log, "d100002d100003ee");  // b's destroy event does not start again
}

TEST_F(EventTest, AnEventPerformingItselfEndsWithTheRecursionError) {
  const int32_t o = Object();
  Define(o, EVENT_OTHER, 10, List(Fn("trace", {"'a'"}), Fn("nested"), Fn("trace", {"'b'"})));
  CInstance* self = world.Add(o);
  PerformEvent(self, self, EVENT_OTHER, 10);
  // Each level writes a and goes one deeper until the limit refuses the next call. The refusal
  // does not end the events around it, so every level still writes its b on the way back.
  EXPECT_EQ(Log, std::string(MAX_EXECUTION_DEPTH, 'a') + std::string(MAX_EXECUTION_DEPTH, 'b'));
  EXPECT_NE(ErrorChannel.ErrorLast.find(RECURSION_MESSAGE), std::string::npos) << ErrorChannel.ErrorLast;
}

std::shared_ptr<CEvent> TestMoment;
std::shared_ptr<CEvent> MomentAt(int32_t timeLine, int32_t position, int32_t& step) {
  if (timeLine != 3 || position != 1) return nullptr;
  // Differs from the position, so the trace shows which of the two becomes the event number.
  step = 40;
  return TestMoment;
}

TEST_F(EventTest, TimeLineMomentsRunWithTheirOwnEventGlobals) {
  TestMoment = std::make_shared<CEvent>();
  TestMoment->actions.push_back(Fn("event"));
  // No object holds this event, so it is compiled directly.
  ASSERT_TRUE(TestMoment->CompileActions());
  SetTimeLineMomentLookup(MomentAt);
  CInstance* self = world.Add(Object());
  GameState.CurrentEventObject = 9;
  GameState.CurrentEventType = 3;
  GameState.CurrentEventNumber = 2;
  PerformTimeLineMoment(self, self, 3, 1);
  PerformTimeLineMoment(self, self, 3, 0);  // no moment there
  PerformTimeLineMoment(self, self, 4, 1);  // no such time line
  // During a moment the time line index takes the place of the object, 100000 that of the type and
  // the moment's step that of the number. The two failed lookups add nothing.
  EXPECT_EQ(Log, "<3,100000,40>");
  EXPECT_EQ(GameState.CurrentEventObject, 9);
  EXPECT_EQ(GameState.CurrentEventType, 3);
  EXPECT_EQ(GameState.CurrentEventNumber, 2);
  GameState.RoomRequest = ROOM_REQUEST_RESTART;
  PerformTimeLineMoment(self, self, 3, 1);
  EXPECT_EQ(Log, "<3,100000,40>");
  // The lookup is global, so leaving MomentAt in place would affect later tests.
  InstallTimeLineSeams();  // the lookup the time lines install
  TestMoment.reset();
}

TEST_F(EventTest, EventsForAllSkipDestroyedInstancesAndThoseAddedMeanwhile) {
  const int32_t o = Object();
  Define(o, EVENT_OTHER, 11, List(Fn("who")));
  const int32_t spawner = Object();
  CInstance* a = world.Add(spawner);
  CInstance* b = world.Add(o);
  CInstance* c = world.Add(o);
  c->deleted = true;
  // The spawner's event adds an instance; the walk keeps to the count it began with.
  static CTestWorld* w = nullptr;
  w = &world;
  // Object 1 is the spawner itself, so visiting the new instance would add another one and push
  // the count past 4.
  EnsureBuiltin("spawn", [](CInstance*, CInstance*, int32_t, const RValue*, RValue&) { w->Add(1); }, 0);
  Define(spawner, EVENT_OTHER, 11, List(Fn("spawn")));
  PerformEventForAll(EVENT_OTHER, 11);
  EXPECT_EQ(Log, "[100002/100002]");
  EXPECT_EQ(world.InstanceCount(), 4);
  (void)a;
  (void)b;
}

TEST_F(EventTest, CompiledArgumentsAndCodeActions) {
  // Kind 2: quoted text is an expression, other text is the text itself.
  EXPECT_EQ(Run(List(Fn("trace", {"'abc'", "abc", "1+2"}, ARGUMENT_BOTH))), "abcabc1+2");
  // Evaluated as expressions, 1+2 becomes 3 and 'q' loses its quotes.
  EXPECT_EQ(Run(List(Fn("trace", {"1+2", "'q'"}, ARGUMENT_EXPRESSION))), "3q");
  EXPECT_EQ(Run(List(Fn("trace", {"'q'"}, ARGUMENT_TEXT))), "'q'");
  // Set-variable, relative and plain, then code reading it.
  auto set = Kind(ACTION_VARIABLE, {"v", "5"});
  set->execution_type = EXECUTE_CODE;
  auto add = Kind(ACTION_VARIABLE, {"v", "3"});
  add->execution_type = EXECUTE_CODE;
  add->relative = true;
  // All three kinds of action run for one instance and share its v: 5 plus 3 gives 8, and v * 2
  // gives 16.
  EXPECT_EQ(Run(List(std::move(set), std::move(add), Code("trace(v)"), Fn("trace", {"v * 2"}))), "816");
  // The relative option reaches the handler only when the action may be relative.
  auto rel = Fn("relative");
  rel->relative = true;
  auto mayRel = Fn("relative");
  mayRel->relative = mayRel->may_be_relative = true;
  EXPECT_EQ(Run(List(std::move(rel), std::move(mayRel))), "rR");
  // A code action sees its arguments as the script arguments (argument0...); they are
  // put back afterwards.
  auto withArgs = Kind(ACTION_NORMAL);  // a library action that runs code
  withArgs->execution_type = EXECUTE_CODE;
  withArgs->code = "script_arguments()";
  withArgs->argument_count = 2;
  withArgs->argument_texts = {"'p'", "7"};
  // A marker value, to show that the run restores what it replaces.
  ArgumentValues[0] = RValue::Real(42);
  EXPECT_EQ(Run(List(std::move(withArgs))), "p7") << ErrorChannel.ErrorLast;
  EXPECT_EQ(ArgumentValues[0].real, 42.0);
  // A code question answers by its result.
  auto q = Code("return 1");
  q->is_question = true;
  EXPECT_EQ(Run(List(std::move(q), Fn("trace", {"'Y'"}))), "Y");
}

TEST_F(EventTest, CompileErrorsAreFatalWithTheirTexts) {
  const int32_t o = Object();
  CEvent* e = GetObjectResource(o)->GetOrCreateEvent(EVENT_STEP, 0);
  e->actions.push_back(Fn("trace", {"1 +"}));
  EXPECT_FALSE(e->CompileActions());
  // Searching backwards from position 0 can match at the start only, so this tests for a prefix.
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in argument 0\r", 0), 0u) << ErrorChannel.ErrorLast;
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL);
  GameState.GameAborting = false;
  // Drops the faulty argument, so the next error can come from the code action alone.
  e->Clear();
  e->AddCodeAction("if (");
  EXPECT_FALSE(e->CompileActions());
  EXPECT_EQ(ErrorChannel.ErrorLast.rfind("COMPILATION ERROR in code action\r", 0), 0u) << ErrorChannel.ErrorLast;
  GameState.GameAborting = false;
  // The event still holds the broken code, so compiling the actions of all objects fails too.
  EXPECT_FALSE(CompileObjectActions());
}

TEST_F(EventTest, AnActionWithEveryArgumentSlotFilled) {
  auto a = Fn("count", {"1", "2", "3", "4", "5", "6", "7", "8"});
  EXPECT_EQ(Run(List(std::move(a))), "n812345678");
}

TEST_F(EventTest, LibraryInitializationCode) {
  CStream s;
  // The reader accepts a leading 500 and refuses 501 below. After it come the number of strings
  // and the strings themselves.
  s.WriteInteger(500);
  s.WriteInteger(3);
  s.WriteString("trace('one'); who()");
  s.WriteString("");
  s.WriteString("trace('two')");
  s.Seek(0);
  ASSERT_TRUE(LoadLibraryInitCode(s));
  // The empty string keeps its place in the list, though running it leaves no trace.
  ASSERT_EQ(EventState.LibraryInitCode.size(), 3u);
  EXPECT_TRUE(RunLibraryInitCode());
  EXPECT_EQ(Log, "one[0/0]two");  // run for a temporary instance with id 0
  CStream bad;
  bad.WriteInteger(501);
  bad.Seek(0);
  EXPECT_FALSE(LoadLibraryInitCode(bad));
}

}  // namespace
}  // namespace qv
