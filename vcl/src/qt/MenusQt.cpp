// Pop-up menus on QMenu.
#include <vcl/Menus.h>

#include "Backend.h"
#include "qt/GraphicsQt.h"
#include "qt/QtBackend.h"

#include <QAction>
#include <QMenu>

#include <map>

namespace {

// Fills `menu` with the visible items under `item`; `chosen` maps each command to its path of indexes.
void Fill(QMenu* menu, const TMenuItem& item, std::vector<int>& path,
          std::map<QAction*, std::vector<int>>& chosen) {
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem& child = *item.Items(i);
    if (!child.Visible()) continue;
    if (child.IsLine()) {
      menu->addSeparator();
      continue;
    }
    path.push_back(i);
    // Qt reads & as the marked letter and && as an & itself, as our captions do.
    const QString text = Utf8ToQString(child.Caption());
    if (child.Count() > 0) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(child.Enabled());
      Fill(sub, child, path, chosen);
    } else {
      QAction* action = menu->addAction(text);
      action->setEnabled(child.Enabled());
      action->setCheckable(child.Checked());
      action->setChecked(child.Checked());
      if (!child.Hint().empty()) action->setStatusTip(Utf8ToQString(child.Hint()));
      chosen[action] = path;
    }
    path.pop_back();
  }
}

} // namespace

namespace backend {

std::vector<int> TrackPopupMenu(const TMenuItem& root, TPoint at) {
  vclqt::EnsureApplication();
  QMenu menu;
  std::vector<int> path;
  std::map<QAction*, std::vector<int>> chosen;
  Fill(&menu, root, path, chosen);
  if (menu.isEmpty()) return {};
  QAction* action = menu.exec(QPoint(at.X, at.Y));
  auto it = chosen.find(action);
  return it == chosen.end() ? std::vector<int>{} : it->second;
}

} // namespace backend
