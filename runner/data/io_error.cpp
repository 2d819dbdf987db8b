/*
 * Renders an output error as text. The diagnostic form branches on whether the error holds an
 * errno value: if so, it joins the number, the category name looked up here and the C library's
 * message; otherwise it uses the error's own two strings. No state is kept between calls.
 */
#include "runner/data/io_error.h"

#include <cerrno>
#include <cstring>

namespace runner::data {

// The names are string literals, so the caller frees nothing and may keep the pointer.
const char* error_kind_name(int code) {
  switch (code) {
    case ENOENT:
      return "NotFound";
    // These three share a name; in the diagnostic form the code still tells them apart.
    case EACCES:
    case EPERM:
    case EROFS:
      return "PermissionDenied";
    case EPIPE:
      return "BrokenPipe";
    case EEXIST:
      return "AlreadyExists";
    case EAGAIN:
      return "WouldBlock";
    case EINTR:
      return "Interrupted";
    case EINVAL:
      return "InvalidInput";
    case ETIMEDOUT:
      return "TimedOut";
    case ECONNREFUSED:
      return "ConnectionRefused";
    case ECONNRESET:
      return "ConnectionReset";
    case ECONNABORTED:
      return "ConnectionAborted";
    case ENOTCONN:
      return "NotConnected";
    case EADDRINUSE:
      return "AddrInUse";
    case EADDRNOTAVAIL:
      return "AddrNotAvailable";
    case ENOTDIR:
      return "NotADirectory";
    case EISDIR:
      return "IsADirectory";
    case ENOTEMPTY:
      return "DirectoryNotEmpty";
    case ENOSPC:
      return "StorageFull";
    case EDQUOT:
      return "FilesystemQuotaExceeded";
    case EFBIG:
      return "FileTooLarge";
    case ESPIPE:
      return "NotSeekable";
    case ETXTBSY:
      return "ExecutableFileBusy";
    case EBUSY:
      return "ResourceBusy";
    case EDEADLK:
      return "Deadlock";
    case EXDEV:
      return "CrossesDevices";
    case EMLINK:
      return "TooManyLinks";
    case ENAMETOOLONG:
      return "InvalidFilename";
    case ELOOP:
      return "FilesystemLoop";
    case ESTALE:
      return "StaleNetworkFileHandle";
    case E2BIG:
      return "ArgumentListTooLong";
    case ENOMEM:
      return "OutOfMemory";
    case ENOSYS:
      return "Unsupported";
    case EHOSTUNREACH:
      return "HostUnreachable";
    case ENETUNREACH:
      return "NetworkUnreachable";
    case ENETDOWN:
      return "NetworkDown";
    // Unlisted values, 0 included, land here, so the result is never null and can be joined to a
    // string.
    default:
      return "Uncategorized";
  }
}

std::string diagnostic_form(const IoError& error) {
  if (!error.is_os()) {
    return "Custom { kind: " + error.custom_kind + ", error: \"" + error.custom_text + "\" }";
  }
  // On Linux, EPIPE gives code 32 and kind BrokenPipe.
  return "Os { code: " + std::to_string(error.code) + ", kind: " + error_kind_name(error.code) +
         ", message: \"" + std::strerror(error.code) + "\" }";
}

}  // namespace runner::data
