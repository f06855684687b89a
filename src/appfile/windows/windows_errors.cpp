#include "appfile/windows/windows_errors.hpp"

#include "appfile/dos/dos_errors.hpp"

namespace obc {
namespace {

// Windows system error codes beyond DOS's.
namespace windows_error {
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kInvalidName = 123;
inline constexpr std::uint32_t kBadPathName = 161;
inline constexpr std::uint32_t kAlreadyExists = 183;
inline constexpr std::uint32_t kNameTooLong = 206;
inline constexpr std::uint32_t kDirectoryName = 267;
inline constexpr std::uint32_t kDiskQuotaExceeded = 1295;
inline constexpr std::uint32_t kNotEnoughQuota = 1816;  // of memory
inline constexpr std::uint32_t kNoSystemResources = 1450;
inline constexpr std::uint32_t kOutOfMemory = 14;
inline constexpr std::uint32_t kDeviceNotConnected = 1167;
inline constexpr std::uint32_t kIoDevice = 1117;
}  // namespace windows_error

std::uint16_t dosErrorOf(std::uint32_t code) {
    using namespace windows_error;
    switch (code) {
        case kDiskFull:
        case kDiskQuotaExceeded:
            return dos_error::kDiskFull;
        case kInvalidName:
        case kBadPathName:
        case kNameTooLong:
        case kDirectoryName:
            return dos_error::kPathNotFound;
        case kAlreadyExists:
            return dos_error::kFileExists;
        case kOutOfMemory:
        case kNoSystemResources:
        case kNotEnoughQuota:
            return dos_error::kNoMemory;
        case kDeviceNotConnected:
            return dos_error::kUnknownUnit;
        case kIoDevice:
            return dos_error::kGeneralFailure;
        default:
            return code <= dos_error::kFailOnCriticalError ? static_cast<std::uint16_t>(code)
                                                           : std::uint16_t{0xFFFF};
    }
}

}  // namespace

std::string_view messageForWindowsError(std::uint32_t code, FileStep step) {
    return messageForDosError(dosErrorOf(code), step);
}

}  // namespace obc
