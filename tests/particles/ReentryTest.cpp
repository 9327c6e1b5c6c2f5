// Callbacks that call back into the library while an action, a list run or
// a group operation that calls back holds groups, lists and particles: the
// operations that would move or free them are refused, and the run goes on.
#include "ParticleFixture.h"

#include "particles/PDomain.h"

#include <functional>

namespace psimtest {
namespace {

// What a callback does on its first call, and the refusals it met.
struct Reentry {
  explicit Reentry(std::function<void()> c) : call(std::move(c)) {}
  std::function<void()> call;
  std::vector<std::string> refused;
  int calls = 0;
};

void CallOnce(PParticle&, uint64_t data) {
  auto* r = reinterpret_cast<Reentry*>(data);
  if (r->calls++ > 0) return;
  KeepRefusal(r->call, r->refused);
}

uint64_t DataOf(Reentry& r) { return reinterpret_cast<uint64_t>(&r); }

struct ReentryCase {
  const char* what;
  std::function<void(OpenSystem&)> call;
  const char* refusal;
};

// Each operation that would move or free what is held, as a callback may
// call it on its own group or on the lists it runs in.
std::vector<ReentryCase> Reentries() {
  return {
      {"NewActionList", [](OpenSystem& s) { s.lists.NewActionList(0); },
       "list: Can't call NewActionList while an action or a callback runs."},
      {"DeleteActionLists", [](OpenSystem& s) { s.lists.DeleteActionLists(0, 1); },
       "list: Can't call DeleteActionLists while an action or a callback runs."},
      {"GenActionLists", [](OpenSystem& s) { s.lists.GenActionLists(1); },
       "list: Can't call GenActionLists while an action or a callback runs."},
      {"GenParticleGroups", [](OpenSystem& s) { s.groups.GenParticleGroups(1, 10); },
       "group: Can't call GenParticleGroups while an action or a callback runs."},
      {"DeleteParticleGroups", [](OpenSystem& s) { s.groups.DeleteParticleGroups(s.state.currentGroup, 1); },
       "group: Can't call DeleteParticleGroups while an action or a callback runs."},
      {"SetMaxParticles", [](OpenSystem& s) { s.groups.SetMaxParticles(100000); },
       "group: Can't call SetMaxParticles while an action or a callback runs."},
  };
}

// The state a refused call must have left alone.
struct Shape {
  size_t groups, lists, count;
  unsigned max;
  const PParticle* storage;
  bool operator==(const Shape& o) const {
    return groups == o.groups && lists == o.lists && count == o.count && max == o.max && storage == o.storage;
  }
};

Shape ShapeOf(OpenSystem& s) {
  return {s.state.groups.size(), s.state.lists.size(), s.Group().particles.size(), s.groups.GetMaxParticles(),
          s.Group().particles.data()};
}

TEST(Reentry, ACallbackActionInARunningListIsRefusedWhatWouldPullTheRunAway) {
  for (const ReentryCase& c : Reentries()) {
    OpenSystem s(20);
    s.AddMany(10);
    Reentry r([&] { c.call(s); });
    s.Recorded([&] {
      s.actions.Callback(CallOnce, DataOf(r));
      s.actions.Move();
      s.actions.Gravity(PVec3(0, 1, 0));
    });
    const Shape before = ShapeOf(s);
    s.lists.CallActionList(0);
    EXPECT_EQ(r.refused, std::vector<std::string>{c.refusal}) << c.what;
    EXPECT_TRUE(ShapeOf(s) == before) << c.what;
    EXPECT_EQ(s.state.lists[0].size(), 3u) << c.what;
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(s.P(i).velocity.y, 1.0f) << c.what << ": particle " << i;
  }
}

TEST(Reentry, AListCalledByAnotherCannotEmptyItsCaller) {
  for (const char* what : {"NewActionList", "DeleteActionLists"}) {
    OpenSystem s(20);
    s.AddMany(10);
    Reentry r([&] {
      if (std::string(what) == "NewActionList")
        s.lists.NewActionList(0);
      else
        s.lists.DeleteActionLists(0, 1);
    });
    s.lists.GenActionLists(2);
    s.lists.NewActionList(1);
    s.actions.Callback(CallOnce, DataOf(r));
    s.lists.EndActionList();
    s.lists.NewActionList(0);
    s.lists.CallActionList(1);
    s.actions.Move();
    s.lists.EndActionList();
    s.lists.CallActionList(0);
    EXPECT_EQ(r.refused, std::vector<std::string>{std::string("list: Can't call ") + what +
                                                  " while an action or a callback runs."});
    EXPECT_EQ(s.state.lists[0].size(), 2u) << what;
  }
}

// Group operations that call birth or death callbacks, each given a
// callback that tries every refused operation once.
struct CallingOperation {
  const char* what;
  bool death;  // the callback is the group's death callback, else its birth callback
  std::function<void(OpenSystem&)> run;
  unsigned countAfter;
};

std::vector<CallingOperation> CallingOperations() {
  return {
      {"an immediate Source", false,
       [](OpenSystem& s) {
         s.lists.SetTimeStep(1.0f);
         s.actions.Source(5, PDPoint(PVec3(0, 0, 0)));
       },
       15},
      {"an immediate Vertex", false, [](OpenSystem& s) { s.actions.Vertex(PVec3(0, 0, 0)); }, 11},
      {"CopyGroup", false, [](OpenSystem& s) { s.groups.CopyGroup(s.state.currentGroup, 0, 5); }, 15},
      {"DeleteParticleGroups", true,
       [](OpenSystem& s) { s.groups.DeleteParticleGroups(s.state.currentGroup, 1); }, 0},
      {"SetMaxParticles", true, [](OpenSystem& s) { s.groups.SetMaxParticles(2); }, 2},
      {"an immediate KillOld", true, [](OpenSystem& s) { s.actions.KillOld(5.0f); }, 5},
  };
}

TEST(Reentry, ACallbackOfAGroupOperationIsRefusedWhatWouldPullItAway) {
  for (const CallingOperation& op : CallingOperations()) {
    for (const ReentryCase& c : Reentries()) {
      OpenSystem s(20);
      s.lists.GenActionLists(1);
      s.AddMany(10);  // ages 0..9
      Reentry r([&] { c.call(s); });
      if (op.death)
        s.groups.DeathCallback(CallOnce, DataOf(r));
      else
        s.groups.BirthCallback(CallOnce, DataOf(r));
      const size_t groups = s.state.groups.size(), lists = s.state.lists.size();
      op.run(s);
      EXPECT_EQ(r.refused, std::vector<std::string>{c.refusal}) << op.what << ", " << c.what;
      EXPECT_EQ(s.state.groups.size(), groups) << op.what << ", " << c.what;
      EXPECT_EQ(s.state.lists.size(), lists) << op.what << ", " << c.what;
      EXPECT_EQ(s.groups.GetGroupCount(), op.countAfter) << op.what << ", " << c.what;
    }
  }
}

void RaiseOnce(PParticle&, uint64_t data) {
  auto* r = reinterpret_cast<Reentry*>(data);
  if (r->calls++ == 0) r->call();
}

TEST(Reentry, ARefusalLeavingTheCallbackEndsTheRunAndFreesTheLibraryAgain) {
  // The error is not caught in the callback: it ends the run, and the
  // operation refused during the run works once the run is over.
  OpenSystem s(20);
  s.AddMany(10);
  Reentry r([&] { s.groups.SetMaxParticles(100000); });
  s.Recorded([&] {
    s.actions.Callback(RaiseOnce, DataOf(r));
    s.actions.Move();
  });
  ExpectError<PErrParticleGroup>([&] { s.lists.CallActionList(0); },
                                 "Can't call SetMaxParticles while an action or a callback runs.");
  s.groups.SetMaxParticles(100000);
  EXPECT_EQ(s.groups.GetMaxParticles(), 100000u);
  EXPECT_EQ(s.groups.GenParticleGroups(1, 10), 1);
  EXPECT_EQ(s.lists.GenActionLists(1), 1);
  EXPECT_NO_THROW(s.lists.DeleteActionLists(0, 2));
}

}  // namespace
}  // namespace psimtest
