// Message boxes in tests: each one is recorded and answered from a queue (Cancel when it is empty).
#pragma once

#include <vcl/Dialogs.h>

#include <deque>
#include <vector>

struct TMessageBoxAnswers {
  TMessageBoxAnswers() {
    SetMessageDlgHook([this](const TMessageDlgRequest& r) {
      Boxes.push_back(r);
      if (Answers.empty()) return static_cast<int>(mrCancel);
      int answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~TMessageBoxAnswers() { SetMessageDlgHook(nullptr); }
  TMessageBoxAnswers(const TMessageBoxAnswers&) = delete;
  TMessageBoxAnswers& operator=(const TMessageBoxAnswers&) = delete;

  std::vector<TMessageDlgRequest> Boxes;
  std::deque<int> Answers;
};
