"""The built PKTN.exe as a file: what it imports and the manifest it carries. Nothing runs."""

import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pe_file
from harness import check, command_line_options, main_without_game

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

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2017 = "{http://schemas.microsoft.com/SMI/2017/WindowsSettings}"
# One supported-OS entry stands for Windows 10 and 11 alike.
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"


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


def carries_its_manifest(exe):
    manifest = pe_file.resource(exe, pe_file.RT_MANIFEST, 1)
    check(manifest is not None, f"{exe} has no manifest resource (type 24, id 1)")
    root = ElementTree.fromstring(manifest)
    check(root.tag == ASM_V1 + "assembly", f"the manifest's root is {root.tag}")
    controls = [
        identity.attrib
        for identity in root.iter(ASM_V1 + "assemblyIdentity")
        if identity.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    check(
        len(controls) == 1
        and controls[0].get("version") == "6.0.0.0"
        and controls[0].get("publicKeyToken") == "6595b64144ccf1df",
        f"the manifest asks for common controls {controls}, not version 6",
    )
    systems = {entry.get("Id").lower() for entry in root.iter(COMPATIBILITY + "supportedOS")}
    check(WINDOWS_10_AND_11 in systems, f"no supported-OS entry for Windows 10 and 11: {systems}")
    check(WINDOWS_7 in systems, f"no supported-OS entry for Windows 7: {systems}")
    settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    check(settings is not None, "the manifest has no windowsSettings")
    aware = settings.find(SETTINGS_2005 + "dpiAware")
    check(aware is not None and aware.text.strip().lower() == "false", "not declared dpi-unaware")
    check(settings.find(SETTINGS_2016 + "dpiAwareness") is None, "a dpi awareness is declared")
    scaling = settings.find(SETTINGS_2017 + "gdiScaling")
    check(scaling is not None and scaling.text.strip().lower() == "true", "GDI scaling is not on")


CASES = [imports_nothing_newer_than_windows_7, reads_no_environment, carries_its_manifest]


if __name__ == "__main__":
    exe = Path(command_line_options().exe)
    main_without_game([(case.__name__, lambda case=case: case(exe)) for case in CASES])
