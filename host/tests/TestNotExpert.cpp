// A library without the expert entry point, which the workbench must refuse by name.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
  return 0;
}
