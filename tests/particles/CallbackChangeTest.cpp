// Callbacks that add or remove particles while a loop holds positions into
// their group or while that group's birth callback runs, and death
// callbacks of a cut that unset themselves or throw.
#include "ParticleFixture.h"

#include "particles/PDomain.h"

#include <algorithm>
#include <functional>
#include <set>

namespace psimtest {
namespace {

// Group A (0) holds ten particles, ages and x 0..9; group B (1) eight,
// ages and x 0..7; both hold at most 20.
struct TwoGroups {
  OpenSystem s{20};
  const int a = 0;
  int b = -1;
  // Order matters because AddMany adds to the current group: A is filled first, B is made current
  // for its eight, and A is made current again so every case starts on A. GenParticleGroups
  // returns the first new group number, so b becomes 1.
  TwoGroups() {
    s.AddMany(10);
    b = s.groups.GenParticleGroups(1, 20);
    s.groups.CurrentGroup(b);
    s.AddMany(8);
    s.groups.CurrentGroup(a);
  }
  // Reads the size straight from the state, so checking B needs no switch of the current group.
  unsigned Count(int group) { return s.state.groups[group].Size(); }
  // Runs `call` on `group` and makes A current again.
  void On(int group, const std::function<void()>& call) {
    // Always restores A rather than the group that was current before, so a nested On inside a
    // callback also leaves A current.
    s.groups.CurrentGroup(group);
    call();
    s.groups.CurrentGroup(a);
  }
};

// A callback that does `act` on its first call only, catching the
// library's refusals, and notes every particle it is handed.
struct Script {
  // A no-op by default, so a Script that only counts and records its particles needs no act.
  std::function<void()> act = [] {};
  // Counts every call, including the later ones that skip `act`; Play checks it against the
  // Runaway limit.
  int calls = 0;
  std::vector<float> ages;
  std::vector<std::string> refused;  // kind: message
};

// Thrown once a callback is called far more often than any case needs, so
// a walk that never ends fails the test instead of hanging it.
struct Runaway {};

// Callback whose data is the Script's address. It counts the call, records the particle's age
// before `act` can change the group, and runs `act` through KeepRefusal only on the first call.
// Later calls just record, so an act that kills or adds cannot re-trigger itself once per
// particle.
void Play(PParticle& p, uint64_t data) {
  // The pointer comes from DataOf, so the Script must outlive every callback that was given it.
  auto* script = reinterpret_cast<Script*>(data);
  // Thrown before KeepRefusal runs, so it leaves the library and reaches the test's catch.
  if (++script->calls > 1000) throw Runaway();
  script->ages.push_back(p.age);
  if (script->calls > 1) return;
  KeepRefusal(script->act, script->refused);
}

// Packs the Script's address into the 64-bit data argument that the library passes back to Play.
uint64_t DataOf(Script& script) { return reinterpret_cast<uint64_t>(&script); }

// Records list 0 as `record` sends it and runs it on A.
void RunList(TwoGroups& w, const std::function<void()>& record) {
  // Needs list 0 to exist, which each test makes with GenActionLists. Actions sent inside `record`
  // are stored rather than run, and CallActionList runs them on the current group, A.
  w.s.lists.NewActionList(0);
  record();
  w.s.lists.EndActionList();
  w.s.lists.CallActionList(0);
}

// Shared by the cases whose KillOld on A is refused. Each case prefixes "group: " or "list: " to
// give the kind under which KeepRefusal files the message.
const char* const kWalkedA = "KillOld: Can't remove particles from particle group 0 while it is being walked.";

struct RefusedCase {
  const char* what;
  // Gives the scripts their acts and callbacks, then does the operation.
  std::function<void(TwoGroups&, Script& first, Script& second)> run;
  std::vector<std::string> refused;  // by the first script, then the second
  // How often the first script's callback ran, counting the calls after its act.
  int firstCalls;
  unsigned countA, countB;
};

std::vector<RefusedCase> RefusedCases() {
  return {
      {"a Callback action in a list on A runs KillOld on A",
       [](TwoGroups& w, Script& first, Script&) {
         // The Callback walks all ten particles of A. Its act's KillOld(0) on A is refused, so A
         // keeps 10 and firstCalls is 10.
         first.act = [&] { w.s.actions.KillOld(0.0f); };
         RunList(w, [&] { w.s.actions.Callback(Play, DataOf(first)); });
       },
       {std::string("group: ") + kWalkedA}, 10, 10, 8},
      {"an immediate Callback action on A runs a list that empties A",
       [](TwoGroups& w, Script& first, Script&) {
         // Makes a second list, numbered 1 because list 0 already exists. Here the refusal is
         // reported by CallActionList and filed under "list".
         w.s.lists.GenActionLists(1);
         w.s.lists.NewActionList(1);
         w.s.actions.KillOld(0.0f);
         w.s.lists.EndActionList();
         first.act = [&] { w.s.lists.CallActionList(1); };
         w.s.actions.Callback(Play, DataOf(first));
       },
       {"list: CallActionList: Can't remove particles from particle group 0 while it is being walked."}, 10, 10,
       8},
      {"the death callback of a KillOld on A empties A",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.KillOld(0.0f); };
         w.s.groups.DeathCallback(Play, DataOf(first));
         // KillOld(5) on ages 0..9 removes the five aged 5..9, calling back five times. The inner
         // KillOld(0) on the same A is refused, leaving 5.
         w.s.actions.KillOld(5.0f);
       },
       {std::string("group: ") + kWalkedA}, 5, 5, 8},
      {"the death callback of a KillOld on A removes part of A",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.KillOld(8.0f); };
         w.s.groups.DeathCallback(Play, DataOf(first));
         w.s.actions.KillOld(5.0f);
       },
       {std::string("group: ") + kWalkedA}, 5, 5, 8},
      {"the death callback of a Sink on A empties A",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.KillOld(0.0f); };
         w.s.groups.DeathCallback(Play, DataOf(first));
         w.s.actions.Sink(true, PDSphere(PVec3(0, 0, 0), 4.5f));
       },
       {std::string("group: ") + kWalkedA}, 5, 5, 8},
      {"a death callback of SetMaxParticles empties its group",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.KillOld(0.0f); };
         w.s.groups.DeathCallback(Play, DataOf(first));
         // Cutting A's maximum from 20 to 3 calls back for the seven particles past the third,
         // leaving 3.
         w.s.groups.SetMaxParticles(3);
       },
       {std::string("group: ") + kWalkedA}, 7, 3, 8},
      {"a death callback of DeleteParticleGroups empties its group",
       [](TwoGroups& w, Script& first, Script&) {
         // Any removal from A is refused while the deletion walks it. All ten death callbacks
         // still run and A ends empty.
         first.act = [&] { w.s.actions.Sink(false, PDPoint(PVec3(100, 0, 0))); };
         w.s.groups.DeathCallback(Play, DataOf(first));
         w.s.groups.DeleteParticleGroups(w.a, 1);
       },
       {"group: Sink: Can't remove particles from particle group 0 while it is being walked."}, 10, 0, 8},
      {"A's Callback action empties B, whose death callback empties A",
       [](TwoGroups& w, Script& first, Script& second) {
         // The first act works on B, which nothing walks, so it empties B (0). B's death callback
         // then runs the second act, whose KillOld on A is refused because A's Callback is still
         // walking it; the refusal is the second script's.
         first.act = [&] { w.On(w.b, [&] { w.s.actions.KillOld(0.0f); }); };
         second.act = [&] { w.On(w.a, [&] { w.s.actions.KillOld(0.0f); }); };
         w.On(w.b, [&] { w.s.groups.DeathCallback(Play, DataOf(second)); });
         RunList(w, [&] { w.s.actions.Callback(Play, DataOf(first)); });
       },
       {std::string("group: ") + kWalkedA}, 10, 10, 0},
      {"CopyGroup from B into A while A's birth callback empties B",
       [](TwoGroups& w, Script& first, Script&) {
         // The copy walks B, so the birth callback's KillOld on B is refused. All eight copies
         // reach A, giving 18.
         first.act = [&] { w.On(w.b, [&] { w.s.actions.KillOld(0.0f); }); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         w.s.groups.CopyGroup(w.b);
       },
       {"group: KillOld: Can't remove particles from particle group 1 while it is being walked."}, 8, 18, 8},
      {"A's birth callback adds to A by Vertex",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.Vertex(PVec3(0, 0, 0)); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         // The one Vertex gives A 11 and calls the birth callback once; the Vertex in the act
         // would recurse and is refused.
         w.s.actions.Vertex(PVec3(0, 0, 0));
       },
       {"group: Vertex: Can't add particles to particle group 0 while its birth callback runs."}, 1, 11, 8},
      {"A's birth callback copies B into A",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.groups.CopyGroup(w.b); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         w.s.actions.Vertex(PVec3(0, 0, 0));
       },
       {"group: CopyGroup: Can't add particles to particle group 0 while its birth callback runs."}, 1, 11, 8},
      {"A's birth callback emits into A",
       [](TwoGroups& w, Script& first, Script&) {
         first.act = [&] { w.s.actions.Source(5, PDPoint(PVec3(0, 0, 0))); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         // Copies one particle of A into A, so A reaches 11 and the birth callback runs once.
         w.s.groups.CopyGroup(w.a, 0, 1);
       },
       {"group: Source: Can't add particles to particle group 0 while its birth callback runs."}, 1, 11, 8},
      {"A's birth callback runs a list that emits into A",
       [](TwoGroups& w, Script& first, Script&) {
         w.s.lists.GenActionLists(1);
         w.s.lists.NewActionList(1);
         w.s.actions.Source(5, PDPoint(PVec3(0, 0, 0)));
         w.s.lists.EndActionList();
         first.act = [&] { w.s.lists.CallActionList(1); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         w.s.actions.Vertex(PVec3(0, 0, 0));
       },
       {"list: CallActionList: Can't add particles to particle group 0 while its birth callback runs."}, 1, 11,
       8},
      {"the birth callbacks of A and B add to each other",
       [](TwoGroups& w, Script& first, Script& second) {
         // A Vertex into A runs A's birth callback, which adds to B (9). B's birth callback then
         // tries to add to A while A's birth callback is still running, and is refused.
         first.act = [&] { w.On(w.b, [&] { w.s.actions.Vertex(PVec3(0, 0, 0)); }); };
         second.act = [&] { w.On(w.a, [&] { w.s.actions.Vertex(PVec3(0, 0, 0)); }); };
         w.s.groups.BirthCallback(Play, DataOf(first));
         w.On(w.b, [&] { w.s.groups.BirthCallback(Play, DataOf(second)); });
         w.s.actions.Vertex(PVec3(0, 0, 0));
       },
       {"group: Vertex: Can't add particles to particle group 0 while its birth callback runs."}, 1, 11, 9},
  };
}

TEST(CallbackChange, RemovingFromAWalkedGroupOrAddingFromItsOwnBirthCallbackIsRefused) {
  // Each case read or wrote particles its group no longer held, or
  // recursed once per particle added; the refusal is asserted, as the
  // sanitizer alone does not see a read within the vector's capacity.
  for (const RefusedCase& c : RefusedCases()) {
    SCOPED_TRACE(c.what);
    TwoGroups w;
    // Makes list 0 for RunList. The cases that need another list generate it themselves.
    w.s.lists.GenActionLists(1);
    // With a time step of 1, Source(n) emits n particles, which the expected counts assume (for
    // example B's 8 + 5 = 13).
    w.s.lists.SetTimeStep(1.0f);
    Script first, second;
    try {
      c.run(w, first, second);
    } catch (const Runaway&) {
      ADD_FAILURE() << "a callback was called more than a thousand times";
      // Skips the checks, which would only repeat the failure for an unfinished case.
      continue;
    }
    std::vector<std::string> refused = first.refused;
    refused.insert(refused.end(), second.refused.begin(), second.refused.end());
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(first.calls, c.firstCalls);
    // No callback was handed a particle twice, or one its group no longer held.
    EXPECT_EQ(std::set<float>(first.ages.begin(), first.ages.end()).size(), first.ages.size());
    EXPECT_EQ(w.Count(w.a), c.countA);
    EXPECT_EQ(w.Count(w.b), c.countB);
  }
}

// What a callback may still do: work on a group that nothing walks, add to
// a walked group up to its maximum, select a deleted group, and remove from
// a group through a list that the list running on it calls.
struct Context {
  const char* what;
  // Makes `script` A's callback in this context and runs it.
  std::function<void(TwoGroups&, Script&)> run;
  // A's size afterwards: unchanged by a Callback (10), 5 after KillOld(5), 3 after the cut, 0
  // after deletion, 11 after one Vertex, and 13 after copying three of A into A.
  unsigned countA;
};

std::vector<Context> Contexts() {
  return {
      {"a Callback action in a list on A",
       [](TwoGroups& w, Script& script) { RunList(w, [&] { w.s.actions.Callback(Play, DataOf(script)); }); }, 10},
      {"an immediate Callback action on A",
       [](TwoGroups& w, Script& script) { w.s.actions.Callback(Play, DataOf(script)); }, 10},
      {"a death callback of KillOld on A",
       [](TwoGroups& w, Script& script) {
         w.s.groups.DeathCallback(Play, DataOf(script));
         w.s.actions.KillOld(5.0f);
       },
       5},
      {"a death callback of SetMaxParticles on A",
       [](TwoGroups& w, Script& script) {
         w.s.groups.DeathCallback(Play, DataOf(script));
         w.s.groups.SetMaxParticles(3);
       },
       3},
      {"a death callback of DeleteParticleGroups on A",
       [](TwoGroups& w, Script& script) {
         w.s.groups.DeathCallback(Play, DataOf(script));
         w.s.groups.DeleteParticleGroups(w.a, 1);
       },
       0},
      {"A's birth callback of a Vertex",
       [](TwoGroups& w, Script& script) {
         w.s.groups.BirthCallback(Play, DataOf(script));
         w.s.actions.Vertex(PVec3(0, 0, 0));
       },
       11},
      {"A's birth callback of a CopyGroup from A into A",
       [](TwoGroups& w, Script& script) {
         w.s.groups.BirthCallback(Play, DataOf(script));
         w.s.groups.CopyGroup(w.a, 0, 3);
       },
       13},
  };
}

struct OtherGroupCall {
  const char* what;
  std::function<void(TwoGroups&)> call;  // on B, current
  unsigned countB;
};

std::vector<OtherGroupCall> OtherGroupCalls() {
  return {
      {"Source", [](TwoGroups& w) { w.s.actions.Source(5, PDPoint(PVec3(0, 0, 0))); }, 13},
      {"Vertex", [](TwoGroups& w) { w.s.actions.Vertex(PVec3(0, 0, 0)); }, 9},
      {"Sink", [](TwoGroups& w) { w.s.actions.Sink(true, PDSphere(PVec3(0, 0, 0), 2.5f)); }, 5},
      {"KillOld", [](TwoGroups& w) { w.s.actions.KillOld(4.0f); }, 4},
      {"Move", [](TwoGroups& w) { w.s.actions.Move(); }, 8},
      {"CopyGroup from A", [](TwoGroups& w) { w.s.groups.CopyGroup(w.a, 0, 3); }, 11},
      {"CallActionList", [](TwoGroups& w) { w.s.lists.CallActionList(1); }, 9},  // KillOld(4), Source(5)
  };
}

TEST(CallbackChange, ACallbackMayStillWorkOnAGroupNothingWalks) {
  for (const Context& context : Contexts()) {
    // Every context is paired with every call. The act switches to B through On, so B is never the
    // group the context walks.
    for (const OtherGroupCall& call : OtherGroupCalls()) {
      SCOPED_TRACE(std::string(call.what) + " on B from " + context.what);
      TwoGroups w;
      w.s.lists.GenActionLists(2);
      w.s.lists.SetTimeStep(1.0f);
      w.s.lists.NewActionList(1);
      // List 1 first shrinks B to 4 and then emits 5, giving the 9 expected of CallActionList.
      w.s.actions.KillOld(4.0f);
      w.s.actions.Source(5, PDPoint(PVec3(0, 0, 0)));
      w.s.lists.EndActionList();
      Script script;
      script.act = [&] { w.On(w.b, [&] { call.call(w); }); };
      context.run(w, script);
      EXPECT_EQ(script.refused, std::vector<std::string>{});
      EXPECT_EQ(w.Count(w.a), context.countA);
      EXPECT_EQ(w.Count(w.b), call.countB);
    }
  }
}

struct AllowedCase {
  const char* what;
  std::function<void(TwoGroups&, Script&)> run;
  int calls;
  unsigned countA, countB;
};

TEST(CallbackChange, AddingToAWalkedGroupSelectingADeletedOneAndRemovingThroughACalledListStayAllowed) {
  const AllowedCase cases[] = {
      {"a Callback action on A fills A to its maximum with Vertex",
       [](TwoGroups& w, Script& script) {
         script.act = [&] {
           // Only 10 of the 15 fit under A's maximum of 20, and the excess is dropped without a
           // refusal. The Callback still runs just 10 times, for the particles A held when it
           // started.
           for (int i = 0; i < 15; ++i) w.s.actions.Vertex(PVec3(0, 0, 0));
         };
         RunList(w, [&] { w.s.actions.Callback(Play, DataOf(script)); });
       },
       10, 20, 8},
      {"a Callback action on A emits into A",
       [](TwoGroups& w, Script& script) {
         script.act = [&] { w.s.actions.Source(4, PDPoint(PVec3(0, 0, 0))); };
         w.s.actions.Callback(Play, DataOf(script));
       },
       10, 14, 8},
      {"a death callback of DeleteParticleGroups selects the deleted group",
       [](TwoGroups& w, Script& script) {
         script.act = [&] {
           // Selecting B after it was deleted raises no refusal. All eight of B's death callbacks
           // run.
           w.s.groups.CurrentGroup(w.b);
           w.s.groups.CurrentGroup(w.a);
         };
         w.On(w.b, [&] {
           w.s.groups.DeathCallback(Play, DataOf(script));
           w.s.groups.DeleteParticleGroups(w.b, 1);
         });
       },
       8, 10, 0},
      {"a Callback action on A selects a group deleted before",
       [](TwoGroups& w, Script& script) {
         w.s.groups.DeleteParticleGroups(w.b, 1);
         // A deleted group has maximum 0, so the Vertex adds nothing and B stays at 0 without a
         // refusal.
         script.act = [&] { w.On(w.b, [&] { w.s.actions.Vertex(PVec3(0, 0, 0)); }); };
         RunList(w, [&] { w.s.actions.Callback(Play, DataOf(script)); });
       },
       10, 10, 0},
      {"a list on A calls a list that removes from A, with a death callback",
       [](TwoGroups& w, Script& script) {
         w.s.lists.NewActionList(1);
         w.s.actions.KillOld(5.0f);
         w.s.lists.EndActionList();
         w.s.groups.DeathCallback(Play, DataOf(script));
         RunList(w, [&] {
           // The called list removes from A under the list that is running on A, which is allowed.
           // It makes five death calls with the default no-op act.
           w.s.lists.CallActionList(1);
           w.s.actions.Move();
         });
       },
       5, 5, 8},
      {"a death callback of a KillOld on A runs a list on A that moves it",
       [](TwoGroups& w, Script& script) {
         w.s.lists.NewActionList(1);
         w.s.actions.Move();
         w.s.lists.EndActionList();
         // Move neither adds nor removes particles, so a list running it on A is allowed during
         // A's KillOld.
         script.act = [&] { w.s.lists.CallActionList(1); };
         w.s.groups.DeathCallback(Play, DataOf(script));
         w.s.actions.KillOld(5.0f);
       },
       5, 5, 8},
  };
  for (const AllowedCase& c : cases) {
    SCOPED_TRACE(c.what);
    TwoGroups w;
    w.s.lists.GenActionLists(2);
    w.s.lists.SetTimeStep(1.0f);
    Script script;
    c.run(w, script);
    EXPECT_EQ(script.refused, std::vector<std::string>{});
    EXPECT_EQ(script.calls, c.calls);
    EXPECT_EQ(w.Count(w.a), c.countA);
    EXPECT_EQ(w.Count(w.b), c.countB);
  }
}

// The two operations that cut a group with death callbacks.
struct Cut {
  const char* what;
  std::function<void(OpenSystem&)> run;
  // The group's size and maximum once the cut completes: 3 for the lowered maximum, 0 for
  // deletion.
  unsigned maxAfter;
};

std::vector<Cut> Cuts() {
  return {{"SetMaxParticles(3)", [](OpenSystem& s) { s.groups.SetMaxParticles(3); }, 3},
          {"DeleteParticleGroups", [](OpenSystem& s) { s.groups.DeleteParticleGroups(0, 1); }, 0}};
}

TEST(CallbackChange, ADeathCallbackThatUnsetsItselfEndsTheCallsButNotTheCut) {
  // The cut once checked the callback once, before its loop, and then
  // called a null function.
  for (const Cut& cut : Cuts()) {
    SCOPED_TRACE(cut.what);
    OpenSystem s(20);
    s.AddMany(10);
    Script script;
    // The first death call clears the callback. The remaining particles are cut without callbacks,
    // so calls stays 1.
    script.act = [&] { s.groups.DeathCallback(nullptr); };
    s.groups.DeathCallback(Play, DataOf(script));
    cut.run(s);
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(s.groups.GetGroupCount(), cut.maxAfter);
    EXPECT_EQ(s.groups.GetMaxParticles(), cut.maxAfter);
  }
}

int g_callsBeforeThrow = 0;
// The data is the call number on which to throw. The global counter must be zeroed before each
// use.
void ThrowOnCall(PParticle&, uint64_t call) {
  if (++g_callsBeforeThrow == static_cast<int>(call)) throw PErrInvalidValue("from the callback");
}

TEST(CallbackChange, ADeathCallbackThatThrowsLeavesTheOldMaximumAndTheParticlesNotCalledBack) {
  // The maximum was once lowered before the callbacks ran: an error left
  // more particles than the maximum, and an emission's room wrapped.
  for (const Cut& cut : Cuts()) {
    for (const int throwOn : {1, 3}) {
      SCOPED_TRACE(std::string(cut.what) + ", throwing on call " + std::to_string(throwOn));
      OpenSystem s(20);
      s.AddMany(10);
      g_callsBeforeThrow = 0;
      s.groups.DeathCallback(ThrowOnCall, static_cast<uint64_t>(throwOn));
      ExpectError<PErrInvalidValue>([&] { cut.run(s); }, "from the callback");
      // The particles whose callbacks returned are gone; the rest stay, in order.
      const unsigned kept = 10 - static_cast<unsigned>(throwOn - 1);
      ASSERT_EQ(s.groups.GetGroupCount(), kept);
      ASSERT_EQ(s.groups.GetMaxParticles(), 20u);
      std::vector<float> ages;
      for (const PParticle& p : s.Group().particles) ages.push_back(p.age);
      std::vector<float> expected;
      for (unsigned i = 0; i < 10; ++i)
        if (i < cut.maxAfter || i >= cut.maxAfter + static_cast<unsigned>(throwOn - 1))
          expected.push_back(static_cast<float>(i));
      EXPECT_EQ(ages, expected);

      // The library goes on: a copy and an emission take the room left.
      const int other = s.groups.GenParticleGroups(1, 20);
      s.groups.CurrentGroup(other);
      s.AddMany(5);
      s.groups.CurrentGroup(0);
      s.groups.CopyGroup(other);
      EXPECT_EQ(s.groups.GetGroupCount(), std::min(kept + 5, 20u));
      s.lists.SetTimeStep(1.0f);
      // A rate far beyond the room still only fills group 0 to its maximum of 20.
      s.actions.Source(2e9f, PDPoint(PVec3(0, 0, 0)));
      EXPECT_EQ(s.groups.GetGroupCount(), 20u);
      // Without the throwing callback the same cut now completes, down to maxAfter.
      s.groups.DeathCallback(nullptr);
      cut.run(s);
      EXPECT_EQ(s.groups.GetGroupCount(), cut.maxAfter);
    }
  }
}

TEST(CallbackChange, AThrowInDeleteParticleGroupsLeavesTheLaterGroupsAsTheyWere) {
  // The behaviour chosen for an error part-way through several groups:
  // those before are empty, the rest untouched.
  OpenSystem s(20);
  s.AddMany(4);
  // Groups 1 and 2 with maximum 20, four particles each like group 0.
  s.groups.GenParticleGroups(2, 20);
  for (int g : {1, 2}) {
    s.groups.CurrentGroup(g);
    s.AddMany(4);
  }
  g_callsBeforeThrow = 0;
  s.groups.CurrentGroup(1);
  // Only group 1 throws, on its first call. Group 0 is emptied to maximum 0 before that, and
  // groups 1 and 2 keep their four particles and maximum 20.
  s.groups.DeathCallback(ThrowOnCall, 1);
  ExpectError<PErrInvalidValue>([&] { s.groups.DeleteParticleGroups(0, 3); }, "from the callback");
  const unsigned counts[] = {0, 4, 4}, maxima[] = {0, 20, 20};
  for (int g = 0; g < 3; ++g) {
    s.groups.CurrentGroup(g);
    EXPECT_EQ(s.groups.GetGroupCount(), counts[g]) << "group " << g;
    EXPECT_EQ(s.groups.GetMaxParticles(), maxima[g]) << "group " << g;
  }
}

}  // namespace
}  // namespace psimtest
