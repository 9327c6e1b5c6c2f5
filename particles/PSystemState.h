#pragma once
// The state of one particle system, shared by its four interface parts:
// groups, recorded lists, the source state and the time step.
#include "particles/PActionBase.h"
#include "particles/PParticleGroup.h"
#include "particles/PSourceState.h"

#include <string>
#include <vector>

namespace PSim {

// Bytes of one particle record, the unit of the working-set size.
const unsigned kParticleBytes = sizeof(PParticle);

// Most lists nested in one chain of list runs (a list calling another,
// directly or through a Callback action): a sanitized build's stack holds
// this many with room for the callers' own callbacks.
const size_t kMaxListNesting = 1000;

class PSystemState {
 public:
  PSourceState sourceState;
  float dt = 1.0f;
  bool inNewList = false;
  std::vector<PParticleGroup> groups;
  int currentGroup = -1;
  std::vector<PActionList> lists;
  int listInProgress = -1;
  // Most particles one call gets while a run of several actions goes
  // through a group: 1820 records of 144 bytes stay within 256 KiB of cache.
  int workingSetSize = 1820;

  // Takes ownership: appends the action to the list being recorded, or
  // applies it once to the whole current group and deletes it. `call`
  // names the caller in the errors raised.
  void SendAction(PActionBase* action, const char* call = "SendAction");

  // Runs a list on the current group (see the runner's comment). A list
  // already running in the chain of calls is refused, and so is one nested
  // deeper than kMaxListNesting.
  void ExecuteActionList(PActionList& list);

  // Append n groups of that maximum or n empty lists; return the number of
  // the first new one.
  int AddGroups(int n, unsigned maxParticles = 0);
  int AddLists(int n);

  // While an action or a list runs, or a group operation calls birth or
  // death callbacks, they hold the group, the running lists and iterators
  // into both: the operations that would move or free them
  // (GenParticleGroups, DeleteParticleGroups, SetMaxParticles,
  // GenActionLists, NewActionList, DeleteActionLists) are refused until it
  // ends. Holding counts the nesting of such work.
  class Holding {
   public:
    explicit Holding(PSystemState& state) : mState(state) { ++mState.holders; }
    ~Holding() { --mState.holders; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

   private:
    PSystemState& mState;
  };
  // Throws Error when something is held; `operation` names the caller.
  template <class Error>
  void RefuseWhileHeld(const char* operation) const {
    if (holders > 0) throw Error(std::string("Can't call ") + operation + " while an action or a callback runs.");
  }

  // A callback may not remove particles from a group that a loop holds
  // positions into (the group is marked walked), nor add to a group from
  // inside that group's birth callback, where every add would nest
  // another. These throw Error naming `call` and the group when it would.
  template <class Error>
  void RefuseRemoving(const PParticleGroup& group, const char* call) const {
    if (group.IsWalked())
      throw Error(std::string(call) + ": Can't remove particles from particle group " + NumberOf(group) +
                  " while it is being walked.");
  }
  template <class Error>
  void RefuseAdding(const PParticleGroup& group, const char* call) const {
    if (group.InBirthCallback())
      throw Error(std::string(call) + ": Can't add particles to particle group " + NumberOf(group) +
                  " while its birth callback runs.");
  }
  template <class Error>
  void RefuseChangeBy(const PActionBase& action, const PParticleGroup& group, const char* call) const {
    if (action.killsParticles) RefuseRemoving<Error>(group, call);
    if (action.addsParticles) RefuseAdding<Error>(group, call);
  }

  // The current group; `operation` names the caller in the error raised
  // when no valid group is current.
  PParticleGroup& CurrentGroupFor(const char* operation);
  bool HasCurrentGroup() const { return currentGroup >= 0 && currentGroup < static_cast<int>(groups.size()); }

 private:
  std::string NumberOf(const PParticleGroup& group) const {
    return std::to_string(&group - groups.data());
  }
  size_t SetSize() const;
  void RunActions(PParticleGroup& group, PActionList::iterator first, PActionList::iterator last);
  void RunAfterRemoval(PParticleGroup& group, PKillActionBase& killer, PActionList::iterator first,
                       PActionList::iterator last);
  int holders = 0;
  std::vector<const PActionList*> runningLists;  // the chain of list calls, outermost first
};

}  // namespace PSim
