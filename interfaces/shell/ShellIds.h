// Fixed identifiers of the shell interfaces and the plug-in interfaces it calls.
#pragma once

#include <unknwn.h>

DEFINE_GUID(IID_IAtriumNotify, 0x5A1C7E11, 0x2B4D, 0x4E6A, 0x9C, 0x31, 0x07, 0xD2, 0x4F, 0x8A, 0x61, 0x20);
DEFINE_GUID(IID_IOutputWnd, 0x5A1C7E12, 0x2B4D, 0x4E6A, 0x9C, 0x31, 0x07, 0xD2, 0x4F, 0x8A, 0x61, 0x20);
DEFINE_GUID(IID_IApplication, 0x5A1C7E13, 0x2B4D, 0x4E6A, 0x9C, 0x31, 0x07, 0xD2, 0x4F, 0x8A, 0x61, 0x20);
DEFINE_GUID(IID_IApplicationOptions, 0x5A1C7E14, 0x2B4D, 0x4E6A, 0x9C, 0x31, 0x07, 0xD2, 0x4F, 0x8A, 0x61, 0x20);

// The components the shell creates in-process at start-up.
inline constexpr const char* kDocManagerProgId = "Kest.DocManager.4";
inline constexpr const char* kControlerProgId = "KEST.CONTROLLER.4";

// The registry key below the company key, and the section naming the plug-ins.
inline constexpr const char* kShellProfileName = "KEST-Atrium";
inline constexpr const char* kApplicationsSection = "Applications";
