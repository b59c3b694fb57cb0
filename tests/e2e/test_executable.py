"""The built PKTN.exe as a file: what it imports. Nothing runs."""

import sys
from pathlib import Path

import pe_file
from harness import CheckFailed, check, command_line_options, log

# The system DLLs of every Windows since 7. The API sets (api-ms-win-*), ucrtbase.dll (Windows 10)
# and shcore.dll (8.1) are not among them.
WINDOWS_7_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "imm32.dll", "comctl32.dll", "msvcrt.dll"}
# Calls of those DLLs that came with Windows 8 or later: the ones a C++ runtime or a plain Win32
# program may reach for.
WINDOWS_8_AND_LATER = {
    # Windows 8
    "GetSystemTimePreciseAsFileTime", "CreateFile2", "CopyFile2", "GetCurrentThreadStackLimits",
    "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll", "InitializeSynchronizationBarrier",
    "EnterSynchronizationBarrier", "DeleteSynchronizationBarrier", "GetOverlappedResultEx",
    "CreateFileMappingFromApp", "MapViewOfFileFromApp", "PrefetchVirtualMemory",
    "GetFirmwareType", "GetProcessMitigationPolicy", "SetProcessMitigationPolicy",
    "AddDllDirectory", "RemoveDllDirectory", "SetDefaultDllDirectories", "LoadPackagedLibrary",
    "GetCurrentPackageId", "GetCurrentPackageFullName", "GetPointerInfo", "GetPointerType",
    "EnableMouseInPointer", "GetCurrentInputMessageSource", "IsImmersiveProcess",
    # Windows 8.1
    "LogicalToPhysicalPointForPerMonitorDPI", "PhysicalToLogicalPointForPerMonitorDPI",
    # Windows 10
    "SetThreadDescription", "GetThreadDescription", "GetDpiForWindow", "GetDpiForSystem",
    "GetSystemMetricsForDpi", "SystemParametersInfoForDpi", "AdjustWindowRectExForDpi",
    "EnableNonClientDpiScaling", "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
    "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext", "GetSystemDpiForProcess",
    "GetAwarenessFromDpiAwarenessContext", "GetDpiFromDpiAwarenessContext",
    "AreDpiAwarenessContextsEqual", "IsValidDpiAwarenessContext", "SetThreadDpiHostingBehavior",
    "CreatePseudoConsole", "VirtualAlloc2", "MapViewOfFile3", "GetSystemCpuSetInformation",
}
# Every way to read the environment, by name or as a whole.
ENVIRONMENT_CALLS = {
    "GetEnvironmentVariableA", "GetEnvironmentVariableW", "GetEnvironmentStrings",
    "GetEnvironmentStringsA", "GetEnvironmentStringsW", "ExpandEnvironmentStringsA",
    "ExpandEnvironmentStringsW", "getenv", "_wgetenv", "getenv_s", "_wgetenv_s", "_dupenv_s",
    "_wdupenv_s", "__p__environ", "__p__wenviron", "_environ", "_wenviron",
}


def imports_nothing_newer_than_windows_7(exe):
    table = pe_file.imports(exe)
    check(table, f"{exe} lists no imports")
    strange = sorted(dll for dll in table if dll.lower() not in WINDOWS_7_DLLS)
    check(not strange, f"{exe} imports from DLLs that Windows 7 lacks: {strange}")
    newer = sorted({name for names in table.values() for name in names} & WINDOWS_8_AND_LATER)
    check(not newer, f"{exe} imports calls newer than Windows 7: {newer}")


def reads_no_environment(exe):
    names = {name for names in pe_file.imports(exe).values() for name in names}
    found = sorted(names & ENVIRONMENT_CALLS)
    check(not found, f"{exe} imports environment calls: {found}")
    data = exe.read_bytes()
    for text in (b"PKTN_TRACE", "PKTN_TRACE".encode("utf-16-le")):
        check(text not in data, f"{exe} names the variable PKTN_TRACE")


CASES = [imports_nothing_newer_than_windows_7, reads_no_environment]


def main():
    exe = Path(command_line_options().exe)
    failed = 0
    for case in CASES:
        try:
            case(exe)
            log(f"PASS {case.__name__}")
        except CheckFailed as failure:
            failed += 1
            log(f"FAIL {case.__name__}: {failure}")
    log(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
