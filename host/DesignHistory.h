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
};

class TDesignHistory {
public:
  // Steps kept at most; the oldest go first.
  static constexpr size_t MaxSteps = 200;

  // Starts again from `state`; `saved`: that is what the form's file holds.
  void Reset(TDesignState state, bool saved);
  // Records the state after a change; what could be redone is gone.
  void Add(TDesignState state);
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
