/*
 * Keeps the form's states in a deque, with FPosition as the current one and FSaved as the index of
 * the state the form's file holds, or none. Adding past MaxSteps drops the oldest step and shifts
 * both indices down by one.
 */
#include "DesignHistory.h"

void TDesignHistory::Reset(TDesignState state, bool saved) {
  FStates.clear();
  FStates.push_back(std::move(state));
  FPosition = 0;
  FSaved = saved ? std::optional<size_t>(0) : std::nullopt;
}

void TDesignHistory::Add(TDesignState state) {
  FStates.resize(FPosition + 1);
  if (FSaved && *FSaved > FPosition) FSaved.reset(); // the saved state was undone and is now overwritten
  FStates.push_back(std::move(state));
  ++FPosition;
  if (FStates.size() > MaxSteps + 1) {
    FStates.pop_front();
    --FPosition;
    // A saved state at index 0 is the one just dropped, so the file no longer matches any step.
    if (FSaved) FSaved = *FSaved == 0 ? std::nullopt : std::optional<size_t>(*FSaved - 1);
  }
}

const TDesignState& TDesignHistory::Undo() {
  return FStates.at(--FPosition);
}

const TDesignState& TDesignHistory::Redo() {
  return FStates.at(++FPosition);
}

bool TDesignHistory::Extend(TDesignState&& state) {
  // Merging into the saved step would lose what the file holds, and a step with redo steps after
  // it would lose them.
  if (!CanUndo() || CanRedo() || AtSaved()) return false;
  TDesignState& last = FStates[FPosition];
  if (last.What != state.What || last.Selection != state.Selection) return false;
  last = std::move(state);
  return true;
}
