"""What the scripts that run the real game share: the build folder they run, and the peak
resident memory of a run of the game."""
import os
import sys


def find_build(given):
    """The build folder named, else build-rel, else build (the first that holds vaultmere)."""
    if given:
        return given
    for name in ("build-rel", "build"):
        if os.path.exists(os.path.join(name, "vaultmere")):
            return name
    sys.exit("no build folder with vaultmere found; name one")


def wait_with_peak(proc):
    """Waits for the started game; (exit code, peak resident memory in MiB: the kernel's
    high-water mark of the process)."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_maxrss / 1024.0
