/*
 * Holds one program-wide record of scratch picture paths, created on first use.
 */
#include "core/work_files.h"

WorkFiles& ScratchPictures() {
  static WorkFiles files;
  return files;
}

void ResetWorkFiles() { ScratchPictures() = WorkFiles{}; }
