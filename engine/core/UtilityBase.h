// CUtilityBase: the common base of the engine core's small helpers (the timer table and the
// text cursor). It is a frame-controller object built with the base constructor: it carries
// the base fields but never runs frames.
#pragma once

#include "FrameControl.h"

class CUtilityBase : public CFrameControl {
  public:
    CUtilityBase() = default;
    ~CUtilityBase() override = default;
};
