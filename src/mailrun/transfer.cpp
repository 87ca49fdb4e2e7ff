/*
 * Moves files to and from a board through the CurlLibrary table and reads a server's certificate
 * for pinning. downloadFile and uploadFile each load the library and set the shared options
 * through setCommon. Both attach libcurl's callbacks to a Context, which holds the file
 * descriptor, the bytes moved this time, any file errno and the caller's progress function. After
 * perform, classify turns the curl code into a TransferFault with a readable reason.
 * fetchPeerCertificate connects without verification to read the server's certificate and derive
 * the pin that later comes back in Connection::pin.
 */
#include "mailrun/transfer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "mailrun/curl_library.h"
#include "platform/disk.h"
#include "platform/unique_fd.h"

namespace korvan {
namespace {

// Set by the first transfer that found the library loaded.
const CurlLibrary* curl = nullptr;

bool loadLibrary(TransferResult* result) {
    std::string err;
    curl = curlLibrary(&err);
    if (curl) return true;
    result->fault = TransferFault::Other;
    result->reason = err;
    return false;
}

// Uses the file-level curl pointer, so a handle may be made only after loadLibrary succeeded.
struct CurlDeleter {
    void operator()(CURL* h) const { curl->easyCleanup(h); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// Shared by the write, read and progress callbacks of one transfer. fileErrno tells classify that
// a read or write error came from the local file rather than the connection.
struct Context {
    FileSystem* fs = nullptr;
    int fd = -1;
    int fileErrno = 0;
    long long base = 0;  // bytes already in the file before this transfer
    long long fresh = 0;
    const ProgressFn* progress = nullptr;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool cancelled = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Context*>(user);
    size_t total = size * count;
    if (!ctx->fs->write(ctx->fd, data, total, -1)) {
        // An errno of 0 would leave classify unable to see a disk fault, so EIO is recorded
        // instead.
        ctx->fileErrno = errno != 0 ? errno : EIO;
        return 0;  // libcurl stops with a write error
    }
    ctx->fresh += static_cast<long long>(total);
    return total;
}

size_t readFromFile(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<Context*>(user);
    long long n = ctx->fs->read(ctx->fd, data, size * count, -1);
    // A return of 0 tells libcurl the file has ended. A read error aborts the upload and keeps
    // errno for classify.
    if (n < 0) {
        ctx->fileErrno = errno;
        return CURL_READFUNC_ABORT;
    }
    ctx->fresh += n;
    return static_cast<size_t>(n);
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* ctx = static_cast<Context*>(user);
    if (!ctx->progress || !*ctx->progress) return 0;
    TransferProgress p;
    // Any upload figure marks the transfer as an upload; otherwise the download counts are used.
    bool up = ulTotal > 0 || ulNow > 0;
    p.fresh = up ? ulNow : dlNow;
    p.done = ctx->base + p.fresh;
    // libcurl's download figures cover only this transfer, so base is added: a 4 MB part resumed
    // with 1 MB of 6 MB received shows 5 of 10 MB. An unknown download size (0) stays 0.
    p.total = up ? ulTotal : (dlTotal > 0 ? ctx->base + dlTotal : 0);
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ctx->start).count();
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which classify reports
    // as cancelled.
    if (!(*ctx->progress)(p)) {
        ctx->cancelled = true;
        return 1;
    }
    return 0;
}

void setCommon(CURL* h, const std::string& url, const Connection& conn, char* errorBuffer) {
    curl->setopt(h, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts.
    curl->setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Only these protocols may be used, and redirects may lead only to http or https, so a
    // redirect cannot switch to ftp or another scheme.
    curl->setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
    curl->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl->setopt(h, CURLOPT_MAXREDIRS, 5L);
    // HTTP responses of 400 and up fail the transfer instead of being saved as the file. They give
    // CURLE_HTTP_RETURNED_ERROR with the response code that classify reads.
    curl->setopt(h, CURLOPT_FAILONERROR, 1L);
    curl->setopt(h, CURLOPT_CONNECTTIMEOUT, conn.connectSeconds);
    // Under 1 byte per second for stallSeconds, the transfer ends with a timeout.
    curl->setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl->setopt(h, CURLOPT_LOW_SPEED_TIME, conn.stallSeconds);
    curl->setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl->setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    if (!conn.user.empty()) curl->setopt(h, CURLOPT_USERNAME, conn.user.c_str());
    if (!conn.password.empty()) curl->setopt(h, CURLOPT_PASSWORD, conn.password.c_str());
    // With requireTls, a server without TLS fails with CURLE_USE_SSL_FAILED instead of going on in
    // cleartext.
    if (conn.requireTls) curl->setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!conn.pin.empty()) {
        // The pinned key stands in for the authorities: it is checked in the
        // handshake, before any password is sent.
        curl->setopt(h, CURLOPT_PINNEDPUBLICKEY, conn.pin.c_str());
        curl->setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
        curl->setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    }
}

// Success returns a default result. Otherwise the reason starts as libcurl's error buffer, or as
// the code's own text when the buffer is empty, and the cases below refine the fault and the
// reason.
TransferResult classify(CURL* h, CURLcode code, const Context& ctx, const char* errorBuffer) {
    TransferResult r;
    if (code == CURLE_OK) return r;
    long http = 0;
    curl->getinfo(h, CURLINFO_RESPONSE_CODE, &http);
    std::string detail = errorBuffer[0] ? errorBuffer : curl->strerror(code);
    r.reason = detail;
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        r.fault = TransferFault::Cancelled;
        r.reason = "cancelled";
        break;
    case CURLE_LOGIN_DENIED:
        r.fault = TransferFault::Login;
        r.reason = "the server refused the login (" + detail + ")";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        r.fault = TransferFault::Certificate;
        r.reason = "the server's certificate cannot be verified (" + detail + ")";
        break;
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        r.fault = TransferFault::PinMismatch;
        r.reason = "the server's certificate is not the one that was trusted; it changed since it was pinned, "
                   "so nothing was sent";
        break;
    case CURLE_USE_SSL_FAILED:
        r.fault = TransferFault::TlsRefused;
        r.reason = "the server does not offer TLS, which this board's settings require";
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        r.fault = TransferFault::NotFound;
        r.reason = "no such file on the server";
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        // Without a recorded errno the error did not come from the local file, so it keeps
        // libcurl's message.
        if (ctx.fileErrno) {
            r.fault = TransferFault::Disk;
            r.reason = std::string(code == CURLE_WRITE_ERROR ? "cannot write the file: " : "cannot read the file: ") +
                       std::strerror(ctx.fileErrno);
        } else {
            r.fault = TransferFault::Other;
        }
        break;
    case CURLE_OPERATION_TIMEDOUT:
        r.fault = TransferFault::Timeout;
        r.reason = "timed out (" + detail + ")";
        break;
    case CURLE_HTTP_RETURNED_ERROR:
        if (http == 401 || http == 403) {
            r.fault = TransferFault::Login;
            r.reason = "the server refused the login (HTTP " + std::to_string(http) + ")";
        } else if (http == 404 || http == 410) {
            r.fault = TransferFault::NotFound;
            r.reason = "no such file on the server (HTTP " + std::to_string(http) + ")";
        } else {
            r.fault = TransferFault::Other;
        }
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_WEIRD_SERVER_REPLY:
        r.fault = TransferFault::Network;
        break;
    default:
        r.fault = TransferFault::Other;
        break;
    }
    return r;
}

// True when the server cannot continue from the offset asked for (a bad range, REST refused, or
// HTTP 416); downloadFile answers these cases by starting over from byte zero.
bool needsFreshStart(CURL* h, CURLcode code) {
    long http = 0;
    curl->getinfo(h, CURLINFO_RESPONSE_CODE, &http);
    return code == CURLE_RANGE_ERROR || code == CURLE_BAD_DOWNLOAD_RESUME || code == CURLE_FTP_COULDNT_USE_REST ||
           (code == CURLE_HTTP_RETURNED_ERROR && http == 416);
}

// Formats bytes as uppercase hex pairs joined by colons: {0xAB, 0x01} gives "AB:01".
std::string hexColons(const unsigned char* bytes, unsigned len) {
    static const char* hex = "0123456789ABCDEF";
    std::string s;
    for (unsigned i = 0; i < len; ++i) {
        if (i) s += ':';
        s += hex[bytes[i] >> 4];
        s += hex[bytes[i] & 15];
    }
    return s;
}

// A missing name gives an empty string; a longer name is cut to the 512-byte buffer by the
// one-line formatter.
std::string x509Name(const CryptoLibrary& crypto, X509_NAME* name) {
    if (!name) return "";
    char buf[512];
    crypto.x509NameOneline(name, buf, sizeof buf);
    return buf;
}

}  // namespace

// Opens path without truncating so that an earlier part can be continued. O_NOFOLLOW refuses a
// symlink in its place, and a new file is created with mode 0600.
TransferResult downloadFile(const std::string& url, const Connection& conn, const std::string& path, bool resume,
                            const ProgressFn& progress, FileSystem& fs) {
    TransferResult result;
    if (!loadLibrary(&result)) return result;
    UniqueFd fd = fs.open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (!fd) {
        result.fault = TransferFault::Disk;
        result.reason = "cannot create " + path + ": " + std::strerror(errno);
        return result;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st;
        long long have = ::fstat(fd.get(), &st) == 0 ? st.st_size : 0;
        // The first attempt continues from the file's current size when resume is set. The second
        // attempt, reached only when the server refused that offset, empties the file and starts
        // from zero.
        if (!resume || attempt > 0) {
            if (have > 0 && !fs.truncate(fd.get(), 0)) {
                result.fault = TransferFault::Disk;
                result.reason = "cannot empty " + path + ": " + std::strerror(errno);
                return result;
            }
            have = 0;
        }
        ::lseek(fd.get(), have, SEEK_SET);
        CurlHandle h(curl->easyInit());
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Context ctx;
        ctx.fs = &fs;
        ctx.fd = fd.get();
        ctx.base = have;
        ctx.progress = &progress;
        setCommon(h.get(), url, conn, errorBuffer);
        curl->setopt(h.get(), CURLOPT_WRITEFUNCTION, writeToFile);
        curl->setopt(h.get(), CURLOPT_WRITEDATA, &ctx);
        curl->setopt(h.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
        curl->setopt(h.get(), CURLOPT_XFERINFODATA, &ctx);
        curl->setopt(h.get(), CURLOPT_NOPROGRESS, 0L);
        // Only a non-empty part asks the server to start at its size.
        if (have > 0) curl->setopt(h.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(have));
        CURLcode code = curl->perform(h.get());
        if (code != CURLE_OK && have > 0 && attempt == 0 && needsFreshStart(h.get(), code)) continue;
        result = classify(h.get(), code, ctx, errorBuffer);
        // resumed is true only for a completed transfer that continued a part. bytes is the file's
        // full size and fresh what arrived this time.
        result.resumed = have > 0 && code == CURLE_OK;
        result.bytes = have + ctx.fresh;
        result.fresh = ctx.fresh;
        // The file is synced and closed only on success, and each failure becomes a disk fault, so
        // the packet is on disk before fetchPacket renames it.
        if (result.ok() && !fs.sync(fd.get())) {
            result.fault = TransferFault::Disk;
            result.reason = "cannot write " + path + ": " + std::strerror(errno);
        }
        if (result.ok() && !fd.close()) {
            result.fault = TransferFault::Disk;
            result.reason = "cannot write " + path + ": " + std::strerror(errno);
        }
        return result;
    }
    return result;
}

// Sends the whole file from its start. Its size goes to libcurl for the server and for the
// progress total, and missing directories on an FTP server are created.
TransferResult uploadFile(const std::string& url, const Connection& conn, const std::string& path,
                          const ProgressFn& progress, FileSystem& fs) {
    TransferResult result;
    if (!loadLibrary(&result)) return result;
    UniqueFd fd = fs.open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        result.fault = TransferFault::Disk;
        result.reason = "cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    CurlHandle h(curl->easyInit());
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Context ctx;
    ctx.fs = &fs;
    ctx.fd = fd.get();
    ctx.progress = &progress;
    setCommon(h.get(), url, conn, errorBuffer);
    curl->setopt(h.get(), CURLOPT_UPLOAD, 1L);
    curl->setopt(h.get(), CURLOPT_READFUNCTION, readFromFile);
    curl->setopt(h.get(), CURLOPT_READDATA, &ctx);
    curl->setopt(h.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    curl->setopt(h.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl->setopt(h.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl->setopt(h.get(), CURLOPT_XFERINFODATA, &ctx);
    curl->setopt(h.get(), CURLOPT_NOPROGRESS, 0L);
    CURLcode code = curl->perform(h.get());
    result = classify(h.get(), code, ctx, errorBuffer);
    result.bytes = ctx.fresh;
    result.fresh = ctx.fresh;
    return result;
}

// Connects with an empty Connection, with no user or password, and with verification off, so an
// unsigned certificate can still be read. CONNECT_ONLY stops once the connection is made, before
// any file is requested.
bool fetchPeerCertificate(const std::string& url, bool requireTls, long connectSeconds, PeerCertificate* cert,
                          std::string* err) {
    TransferResult loadFailure;
    if (!loadLibrary(&loadFailure)) {
        *err = loadFailure.reason;
        return false;
    }
    const CryptoLibrary* crypto = cryptoLibrary(err);
    if (!crypto) return false;
    CurlHandle h(curl->easyInit());
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Connection anonymous;
    anonymous.requireTls = requireTls;
    anonymous.connectSeconds = connectSeconds;
    setCommon(h.get(), url, anonymous, errorBuffer);
    curl->setopt(h.get(), CURLOPT_SSL_VERIFYPEER, 0L);
    curl->setopt(h.get(), CURLOPT_SSL_VERIFYHOST, 0L);
    curl->setopt(h.get(), CURLOPT_CERTINFO, 1L);
    curl->setopt(h.get(), CURLOPT_CONNECT_ONLY, 1L);
    CURLcode code = curl->perform(h.get());
    curl_certinfo* info = nullptr;
    // The certificate list may be filled even when perform failed, so only a missing list is an
    // error, reported with perform's message when there is one.
    if (curl->getinfo(h.get(), CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1) {
        *err = code == CURLE_OK ? "the server showed no certificate"
                                : std::string(errorBuffer[0] ? errorBuffer : curl->strerror(code));
        return false;
    }
    std::string pem;
    // certinfo[0] is the server's own certificate, and its "Cert:" line holds the PEM text parsed
    // next.
    for (curl_slist* s = info->certinfo[0]; s; s = s->next)
        if (std::strncmp(s->data, "Cert:", 5) == 0) pem = s->data + 5;
    std::unique_ptr<BIO, decltype(crypto->bioFree)> bio(
        crypto->bioNewMemBuf(pem.data(), static_cast<int>(pem.size())), crypto->bioFree);
    std::unique_ptr<X509, decltype(crypto->x509Free)> x509(
        crypto->pemReadBioX509(bio.get(), nullptr, nullptr, nullptr), crypto->x509Free);
    if (!x509) {
        *err = "the server's certificate cannot be read";
        return false;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    crypto->x509Digest(x509.get(), crypto->evpSha256(), md, &len);
    cert->sha256 = hexColons(md, len);
    cert->subject = x509Name(*crypto, crypto->x509GetSubjectName(x509.get()));
    cert->issuer = x509Name(*crypto, crypto->x509GetIssuerName(x509.get()));
    unsigned char* der = nullptr;
    // The pin uses libcurl's pinned-key form: "sha256//" followed by the base64 SHA-256 of the DER
    // public key. The 32 digest bytes give 44 base64 characters, which fit the 64-byte buffer with
    // its terminator.
    int derLen = crypto->i2dPubkey(crypto->x509GetPubkey(x509.get()), &der);
    if (derLen <= 0) {
        *err = "the server's public key cannot be read";
        return false;
    }
    unsigned char keyHash[SHA256_DIGEST_LENGTH];
    crypto->sha256(der, static_cast<size_t>(derLen), keyHash);
    crypto->cryptoFree(der, OPENSSL_FILE, OPENSSL_LINE);
    unsigned char b64[64] = {};
    crypto->encodeBlock(b64, keyHash, SHA256_DIGEST_LENGTH);
    cert->pin = std::string("sha256//") + reinterpret_cast<const char*>(b64);
    return true;
}

}  // namespace korvan
