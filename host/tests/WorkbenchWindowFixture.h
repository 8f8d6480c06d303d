// A workbench with its main window shown, for the tests that drive the window.
#pragma once

#include "WorkbenchFixture.h"
#include "WorkbenchWindow.h"

#include <QTest>

#include <memory>

class WindowFixture : public WorkbenchFixture {
protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    Window = std::make_unique<TWorkbenchWindow>(*Bench);
    Bench->SetUi(Window.get());
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }
  void TearDown() override {
    Bench->SetUi(&Ui);
    Window.reset();
    WorkbenchFixture::TearDown();
  }
  template <class T> T* Child(const char* name) { return Window->findChild<T*>(name); }
  std::unique_ptr<TWorkbenchWindow> Window;
};
