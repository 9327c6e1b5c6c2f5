/*
 * Implements the action-list half of the interface: actions are recorded by bracketing creator
 * calls between NewActionList and EndActionList, and a list is run, or recorded as a call, by
 * CallActionList. The recording flag and the number of the list being filled live in the shared
 * PSystemState, which the action creators consult to append rather than apply.
 */
#include "particles/PListApi.h"

#include "particles/ActionsEmission.h"
#include "particles/PError.h"
#include "particles/PSystemState.h"
#include "platform/Random.h"

namespace PSim {

int PListApi::GenActionLists(int list_count) {
  if (mState->inNewList) throw PErrInNewActionList("Can't call GenActionLists while in NewActionList.");
  mState->RefuseWhileHeld<PErrActionList>("GenActionLists");
  if (list_count < 0) throw PErrActionList("Invalid action list number.");
  return mState->AddLists(list_count);
}

void PListApi::NewActionList(int list_id) {
  if (mState->inNewList) throw PErrInNewActionList("Can't call NewActionList while in NewActionList.");
  mState->RefuseWhileHeld<PErrActionList>("NewActionList");
  if (list_id < 0 || list_id >= static_cast<int>(mState->lists.size()))
    throw PErrActionList("Invalid action list number");
  mState->listInProgress = list_id;
  mState->inNewList = true;
  // Recording replaces the list's old contents; the held check above keeps a running list from
  // being cleared under its iterators.
  mState->lists[list_id].clear();
}

void PListApi::EndActionList() {
  if (!mState->inNewList) throw PErrInNewActionList("Can't call EndActionList while not in NewActionList.");
  mState->inNewList = false;
  mState->listInProgress = -1;
}

void PListApi::DeleteActionLists(int list_id, int list_count) {
  if (mState->inNewList) throw PErrInNewActionList("Can't call DeleteActionLists while in NewActionList.");
  mState->RefuseWhileHeld<PErrActionList>("DeleteActionLists");
  if (list_id < 0) throw PErrActionList("Invalid action list number.");
  if (static_cast<long long>(list_id) + list_count > static_cast<long long>(mState->lists.size()))
    throw PErrActionList("Invalid action list number.");
  // Clearing frees the actions but keeps the slots, so numbers handed out earlier stay valid; a
  // count of 0 or less clears nothing.
  for (int i = list_id; i < list_id + list_count; ++i) mState->lists[i].clear();
}

void PListApi::CallActionList(int list_id) {
  if (list_id < 0 || list_id >= static_cast<int>(mState->lists.size()))
    throw PErrActionList("Invalid action list number.");
  // There is no held check here, so a Callback action's callback may run a list; self-calls and
  // over-deep nesting are caught by ExecuteActionList.
  if (mState->inNewList)
    mState->SendAction(new PACallActionList(list_id));
  else
    mState->ExecuteActionList(mState->lists[list_id]);
}

// Copied into each action just before it executes, so a recorded list uses the step current at run
// time, not at recording.
void PListApi::SetTimeStep(float dt) { mState->dt = dt; }

void PListApi::Seed(unsigned seed) { platform::SeedRand(seed); }

}  // namespace PSim
