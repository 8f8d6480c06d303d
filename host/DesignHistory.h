// The undo history of a design form. Each step is what the form was after a change: its form file text,
// with what the text does not keep (where the tiles of components without a window stand, and what was
// selected), so that undoing to a step brings back exactly that form.
#pragma once

#include <vcl/Classes.h>

#include <deque>
#include <map>
#include <optional>
#include <vector>

struct TDesignState {
  String Text;
  std::map<String, TPoint> Tiles; // by component name
  std::vector<String> Selection;  // component names; the form's own name for the form
  String What;                    // the change that led here, as Undo names it ("move")
};

class TDesignHistory {
public:
  // Steps kept at most; the oldest go first.
  static constexpr size_t MaxSteps = 200;

  // Starts again from `state`; `saved`: that is what the form's file holds.
  void Reset(TDesignState state, bool saved);
  // Records the state after a change; what could be redone is gone.
  void Add(TDesignState state);
  // Records the state after a change that continues the last one (a run of key presses moving the same
  // selection), as one step with it: when that step is the newest and not what the file holds. Returns
  // false, recording nothing, otherwise.
  bool Extend(TDesignState&& state);
  // What an undo (a redo) would take back (make again): "" when there is nothing.
  String UndoWhat() const { return CanUndo() ? FStates[FPosition].What : String(); }
  String RedoWhat() const { return CanRedo() ? FStates[FPosition + 1].What : String(); }
  const TDesignState& Current() const { return FStates.at(FPosition); }
  bool CanUndo() const { return FPosition > 0; }
  bool CanRedo() const { return FPosition + 1 < FStates.size(); }
  // The state to go back (or forward) to; only when CanUndo (CanRedo).
  const TDesignState& Undo();
  const TDesignState& Redo();
  // The current state is what the file holds now.
  void MarkSaved() { FSaved = FPosition; }
  // Whether the current state is what the file holds (a new form counts as saved while it is empty).
  bool AtSaved() const { return FSaved == FPosition; }

private:
  std::deque<TDesignState> FStates;
  size_t FPosition = 0;
  std::optional<size_t> FSaved;
};
