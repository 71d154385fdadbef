#pragma once
// Bounds a MinMaxRange field while a level designer edits it. Read by the editing tools only;
// it has no effect at run time.
namespace lurk {

struct MinMaxRangeAttribute {
  float minLimit = 0;
  float maxLimit = 0;
};

}  // namespace lurk
