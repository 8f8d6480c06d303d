// The smallest library the workbench takes for an expert: it exports the expert entry point.
extern "C" __attribute__((visibility("default"))) bool INITEXPERT0016(void*) {
  return true;
}
