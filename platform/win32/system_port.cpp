#include "platform/win32/win32_port.h"

namespace wifi::platform {

Port& SystemPort() {
  static win32::Win32Registry registry;
  static win32::Win32Libraries libraries;
  static win32::Win32Resources resources;
  static win32::Win32Environment environment;
  static win32::Win32Files files;
  static win32::Win32Processes processes;
  static win32::Win32CodePages codePages;
  static win32::Win32MessageQueue messages;
  static win32::Win32Locks locks;
  static win32::Win32Memory memory;
  static win32::Win32Clock clock;
  static Port port{registry,  libraries, resources, environment, files, processes,
                   codePages, messages,  locks,     memory,      clock};
  return port;
}

}  // namespace wifi::platform
