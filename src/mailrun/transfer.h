#pragma once
/// One file to or from a board, through libcurl (every protocol is its
/// code, none is ours). TLS certificates are verified against the system's
/// authorities, or against a pinned public key for a board whose
/// certificate no authority signed. The password is handed to libcurl
/// only: never logged, never put in a URL.

#include <functional>
#include <string>

#include "platform/disk.h"

namespace korvan {

struct Connection {
    std::string user;
    std::string password;
    std::string netrcFile;   ///< where the password was looked for (for messages)
    bool requireTls = false; ///< ftp:// switching to TLS before the login
    std::string pin;         ///< "sha256//..." trusts that key instead of the authorities
    long connectSeconds = 30;
    /// A transfer that moves no byte for this long has failed.
    long stallSeconds = 60;
};

struct TransferProgress {
    long long done = 0;   ///< bytes of the file so far (a resumed part included)
    long long total = 0;  ///< 0 when the server does not tell
    double seconds = 0;   ///< since this transfer started
    long long fresh = 0;  ///< bytes moved by this transfer
};

/// Called as bytes move; returning false cancels the transfer.
using ProgressFn = std::function<bool(const TransferProgress&)>;

enum class TransferFault {
    None,
    Cancelled,
    Login,        ///< the server refused the user name or password
    Certificate,  ///< no authority signed the certificate (it can be pinned)
    PinMismatch,  ///< the pinned key is not the server's any more
    TlsRefused,   ///< the server cannot do the TLS that was asked for
    NotFound,     ///< no such file on the server
    Disk,         ///< the local file could not be written or read
    Timeout,
    Network,      ///< refused, dropped, unknown host
    Other,
};

struct TransferResult {
    TransferFault fault = TransferFault::None;
    std::string reason;    ///< what went wrong, for the user; empty when nothing
    long long bytes = 0;   ///< bytes of the file when done
    long long fresh = 0;   ///< bytes this transfer moved
    bool resumed = false;  ///< the server continued an earlier part
    bool ok() const { return fault == TransferFault::None; }
};

/// Downloads `url` into `path`. With `resume` and a `path` already there,
/// asks the server to continue after its bytes; a server that cannot
/// starts over and the file is written anew.
/// Every file step goes through `fs`.
TransferResult downloadFile(const std::string& url, const Connection& conn, const std::string& path, bool resume,
                            const ProgressFn& progress, FileSystem& fs);

/// Uploads the file `path` to `url` (FTP STOR or HTTP PUT), creating
/// missing directories on an FTP server.
TransferResult uploadFile(const std::string& url, const Connection& conn, const std::string& path,
                          const ProgressFn& progress, FileSystem& fs);

struct PeerCertificate {
    std::string subject;
    std::string issuer;
    std::string sha256;  ///< of the certificate, "AB:CD:..." as browsers show it
    std::string pin;     ///< "sha256//" + base64 of the SHA-256 of its public key
};

/// Connects to the server of `url` without verifying its certificate and
/// without any password (anonymously, if at all), to show the user what
/// would be trusted. False with `err` set when no certificate was seen.
bool fetchPeerCertificate(const std::string& url, bool requireTls, long connectSeconds, PeerCertificate* cert,
                          std::string* err);

}  // namespace korvan
