// Death callbacks of a cut that unset themselves or throw.
#include "ParticleFixture.h"

#include "particles/PDomain.h"

#include <algorithm>
#include <functional>
#include <set>

namespace psimtest {
namespace {

// A callback that does `act` on its first call only, catching the
// library's refusals, and notes every particle it is handed.
struct Script {
  std::function<void()> act = [] {};
  int calls = 0;
  std::vector<float> ages;
  std::vector<std::string> refused;  // kind: message
};

// Thrown once a callback is called far more often than any case needs, so
// a walk that never ends fails the test instead of hanging it.
struct Runaway {};

void Play(PParticle& p, uint64_t data) {
  auto* script = reinterpret_cast<Script*>(data);
  if (++script->calls > 1000) throw Runaway();
  script->ages.push_back(p.age);
  if (script->calls > 1) return;
  try {
    script->act();
  } catch (const PErrActionList& e) {
    script->refused.push_back("list: " + e.message);
  } catch (const PErrParticleGroup& e) {
    script->refused.push_back("group: " + e.message);
  } catch (const PError_t& e) {
    script->refused.push_back("other: " + e.message);
  }
}

uint64_t DataOf(Script& script) { return reinterpret_cast<uint64_t>(&script); }

// The two operations that cut a group with death callbacks.
struct Cut {
  const char* what;
  std::function<void(OpenSystem&)> run;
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
    script.act = [&] { s.groups.DeathCallback(nullptr); };
    s.groups.DeathCallback(Play, DataOf(script));
    cut.run(s);
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(s.groups.GetGroupCount(), cut.maxAfter);
    EXPECT_EQ(s.groups.GetMaxParticles(), cut.maxAfter);
  }
}

int g_callsBeforeThrow = 0;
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
      s.actions.Source(2e9f, PDPoint(PVec3(0, 0, 0)));
      EXPECT_EQ(s.groups.GetGroupCount(), 20u);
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
  s.groups.GenParticleGroups(2, 20);
  for (int g : {1, 2}) {
    s.groups.CurrentGroup(g);
    s.AddMany(4);
  }
  g_callsBeforeThrow = 0;
  s.groups.CurrentGroup(1);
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
