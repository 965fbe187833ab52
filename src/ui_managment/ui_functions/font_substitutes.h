// The installed fonts that stand in for the families the windows name where a family is missing.
#pragma once

namespace font_substitutes {

// Registers, for the whole process, the stand-ins for the families that the picker forms, the
// splash and the main window name ("Segoe UI", "Arial"). Qt looks a family's stand-ins up only when
// the family itself is not installed, so where it is, nothing changes. Call it before the first
// widget that names one of them resolves its font: every form that names them does so first.
void substitute_missing_fonts();

} // namespace font_substitutes
