#include "serial/win_comm.h"

#include <windows.h>

#include <utility>

#include "platform/win_error_text.h"

namespace velko {
namespace {

HANDLE h_of(void* h) {
    return static_cast<HANDLE>(h);
}

std::wstring device_path(const std::string& name) {
    // "\\.\COM10" reaches every port; plain "COM10" would not.
    return L"\\\\.\\" + std::wstring(name.begin(), name.end());
}

BYTE parity_of(char p) {
    switch (p) {
        case 'E':
            return EVENPARITY;
        case 'O':
            return ODDPARITY;
        case 'M':
            return MARKPARITY;
        case 'S':
            return SPACEPARITY;
        default:
            return NOPARITY;
    }
}

// Waits for an overlapped call, giving up when `stop` is set.
bool wait_for(HANDLE port, OVERLAPPED& ov, HANDLE stop, DWORD& n) {
    HANDLE both[2] = {ov.hEvent, stop};
    const DWORD which = stop ? WaitForMultipleObjects(2, both, FALSE, INFINITE)
                             : WaitForSingleObject(ov.hEvent, INFINITE);
    if (which != WAIT_OBJECT_0) {
        CancelIoEx(port, &ov);
        GetOverlappedResult(port, &ov, &n, TRUE);
        return false;
    }
    return GetOverlappedResult(port, &ov, &n, FALSE) != 0;
}

}  // namespace

OpenResult WinComm::open(const std::string& name, const LineSettings& s, Event on_data,
                         Event on_lost) {
    close();
    HANDLE h = CreateFileW(device_path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return OpenResult::not_found;
            // Windows says "access denied" for a port another program holds.
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
                return OpenResult::in_use;
            default:
                return OpenResult::failed;
        }
    }
    // A read waits in the driver, not in a loop of ours, for the first byte
    // and returns after a pause of 20 ms in what follows (less than the
    // receive tick). Not the "return at the first byte" setting (MAXDWORD,
    // MAXDWORD, a constant): wine ignores it and waits for a full buffer.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = 20;
    SetCommTimeouts(h, &t);
    handle_ = h;
    // Some drivers refuse some line settings; the port is usable all the same.
    apply(s);
    stop_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    on_data_ = std::move(on_data);
    on_lost_ = std::move(on_lost);
    reader_ = std::thread([this] { read_loop(); });
    return OpenResult::ok;
}

void WinComm::close() {
    if (!handle_)
        return;
    SetEvent(h_of(stop_event_));
    if (reader_.joinable())
        reader_.join();
    CloseHandle(h_of(handle_));
    CloseHandle(h_of(stop_event_));
    handle_ = stop_event_ = nullptr;
    std::lock_guard lock(mutex_);
    received_.clear();
}

void WinComm::read_loop() {
    HANDLE port = h_of(handle_);
    HANDLE stop = h_of(stop_event_);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buf[4096];
    bool lost = false;
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        ResetEvent(ov.hEvent);
        DWORD n = 0;
        bool ok = ReadFile(port, buf, sizeof buf, &n, &ov) != 0;
        if (!ok && GetLastError() == ERROR_IO_PENDING)
            ok = wait_for(port, ov, stop, n);
        if (!ok) {
            // Stopped by close(), or the device is gone (an unplugged adapter).
            lost = WaitForSingleObject(stop, 0) != WAIT_OBJECT_0;
            break;
        }
        if (n == 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            received_.append(buf, n);
        }
        if (on_data_)
            on_data_();
    }
    CloseHandle(ov.hEvent);
    if (lost && on_lost_)
        on_lost_();
}

bool WinComm::apply(const LineSettings& s) {
    if (!handle_)
        return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h_of(handle_), &dcb))
        return false;
    const DCB before = dcb;
    dcb.BaudRate = static_cast<DWORD>(s.baud);
    dcb.ByteSize = static_cast<BYTE>(s.data_bits);
    dcb.Parity = parity_of(s.parity);
    dcb.fParity = s.parity != 'N';
    dcb.StopBits = s.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = FALSE;
    dcb.fErrorChar = dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // DTR and RTS keep what set_dtr and set_rts made them.
    dcb.fDtrControl =
        before.fDtrControl == DTR_CONTROL_HANDSHAKE ? DTR_CONTROL_DISABLE : before.fDtrControl;
    dcb.fRtsControl =
        before.fRtsControl == RTS_CONTROL_HANDSHAKE || before.fRtsControl == RTS_CONTROL_TOGGLE
            ? RTS_CONTROL_DISABLE
            : before.fRtsControl;
    return SetCommState(h_of(handle_), &dcb) != 0;
}

void WinComm::set_dtr(bool on) {
    if (handle_)
        EscapeCommFunction(h_of(handle_), on ? SETDTR : CLRDTR);
}

void WinComm::set_rts(bool on) {
    if (handle_)
        EscapeCommFunction(h_of(handle_), on ? SETRTS : CLRRTS);
}

bool WinComm::dsr() const {
    DWORD s = 0;
    return handle_ && GetCommModemStatus(h_of(handle_), &s) && (s & MS_DSR_ON);
}

bool WinComm::cd() const {
    DWORD s = 0;
    return handle_ && GetCommModemStatus(h_of(handle_), &s) && (s & MS_RLSD_ON);
}

std::string WinComm::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(received_, {});
}

PortWrite WinComm::write(std::string_view bytes) {
    if (!handle_)
        return {0, "Der Anschluss ist nicht offen."};
    HANDLE port = h_of(handle_);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PortWrite r;
    DWORD err = 0;
    while (err == 0 && !bytes.empty()) {
        DWORD n = 0;
        bool ok = WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &ov) != 0;
        if (!ok && GetLastError() == ERROR_IO_PENDING)
            ok = wait_for(port, ov, nullptr, n);
        if (!ok)
            err = GetLastError();
        else if (n == 0)
            err = ERROR_WRITE_FAULT;
        r.written += n;
        bytes.remove_prefix(n);
    }
    CloseHandle(ov.hEvent);
    if (err != 0)
        r.error = windows_error_text(err);
    return r;
}

}  // namespace velko
