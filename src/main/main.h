#pragma once
// The program's first module: it only runs the boot, whose modules come from the package.
namespace boot {

// Runs the boot and, inside it, the launcher; false when the boot failed (already reported).
bool runMain();

}  // namespace boot
