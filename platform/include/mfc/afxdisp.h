// Control containment: a program that hosts embedded controls enables it once at start. There
// are no embedded controls here, so enabling changes nothing.
#pragma once

void AfxEnableControlContainer();
