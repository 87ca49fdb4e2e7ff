/*
 * Loads libcurl at runtime with dlopen and binds its easy-interface functions into a CurlLibrary,
 * then binds the OpenSSL certificate functions into a CryptoLibrary, first through libcurl's
 * handle and otherwise from a separately opened libcrypto. Each loader fills a function-local
 * static, so the first call does the work and every later call gets the same result, an error
 * included; a failed load is not retried. Both handles stay open for the life of the process. The
 * two public functions turn the stored error into `err` and a null pointer.
 */
#include "mailrun/curl_library.h"

#include <dlfcn.h>

namespace korvan {
namespace {

// The soname of libcurl's ABI (Debian's libcurl4, OpenSSL flavour).
constexpr const char* kCurlSoname = "libcurl.so.4";
// Only where libcurl does not bring OpenSSL along (another TLS flavour).
constexpr const char* kCryptoSoname = "libcrypto.so.3";

// dlerror returns the latest message and clears it; null means no error was recorded.
std::string lastDlError() {
    const char* e = ::dlerror();
    return e ? e : "unknown error";
}

template <typename Fn>
bool bind(void* handle, const char* name, Fn* fn, std::string* missing) {
    void* sym = ::dlsym(handle, name);
    if (!sym) {
        if (missing->empty()) *missing = lastDlError();
        return false;
    }
    *fn = reinterpret_cast<Fn>(sym);
    return true;
}

struct LoadedCurl {
    CurlLibrary lib;
    void* handle = nullptr;
    std::string error;
};

const LoadedCurl& loadCurl() {
    static const LoadedCurl loaded = [] {
        LoadedCurl l;
        // Kept for the life of the process: libcurl and OpenSSL keep state
        // of their own that an unload would leave dangling.
        l.handle = ::dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            l.error = "cannot load libcurl: " + lastDlError();
            return l;
        }
        decltype(&::curl_global_init) globalInit = nullptr;
        std::string missing;
        bool ok = bind(l.handle, "curl_global_init", &globalInit, &missing);
        // The bind call comes before `&& ok`, so every symbol is still tried after one is missing;
        // with `ok &&` first, binding would stop at the first miss.
        ok = bind(l.handle, "curl_easy_init", &l.lib.easyInit, &missing) && ok;
        ok = bind(l.handle, "curl_easy_cleanup", &l.lib.easyCleanup, &missing) && ok;
        ok = bind(l.handle, "curl_easy_setopt", &l.lib.setopt, &missing) && ok;
        ok = bind(l.handle, "curl_easy_perform", &l.lib.perform, &missing) && ok;
        ok = bind(l.handle, "curl_easy_getinfo", &l.lib.getinfo, &missing) && ok;
        ok = bind(l.handle, "curl_easy_strerror", &l.lib.strerror, &missing) && ok;
        if (!ok) {
            l.error = "cannot load libcurl: " + missing;
            return l;
        }
        // Runs only once, because the lambda initialises a static. If initialisation fails the
        // pointers stay bound, but the error makes curlLibrary return null.
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "cannot load libcurl: its initialisation failed";
        return l;
    }();
    return loaded;
}

struct LoadedCrypto {
    CryptoLibrary lib;
    std::string error;
};

bool bindCrypto(void* handle, CryptoLibrary* c, std::string* missing) {
    bool ok = bind(handle, "BIO_new_mem_buf", &c->bioNewMemBuf, missing);
    ok = bind(handle, "BIO_free", &c->bioFree, missing) && ok;
    ok = bind(handle, "PEM_read_bio_X509", &c->pemReadBioX509, missing) && ok;
    ok = bind(handle, "X509_free", &c->x509Free, missing) && ok;
    ok = bind(handle, "X509_digest", &c->x509Digest, missing) && ok;
    ok = bind(handle, "EVP_sha256", &c->evpSha256, missing) && ok;
    ok = bind(handle, "X509_NAME_oneline", &c->x509NameOneline, missing) && ok;
    ok = bind(handle, "X509_get_subject_name", &c->x509GetSubjectName, missing) && ok;
    ok = bind(handle, "X509_get_issuer_name", &c->x509GetIssuerName, missing) && ok;
    ok = bind(handle, "X509_get_X509_PUBKEY", &c->x509GetPubkey, missing) && ok;
    ok = bind(handle, "i2d_X509_PUBKEY", &c->i2dPubkey, missing) && ok;
    ok = bind(handle, "SHA256", &c->sha256, missing) && ok;
    ok = bind(handle, "EVP_EncodeBlock", &c->encodeBlock, missing) && ok;
    ok = bind(handle, "CRYPTO_free", &c->cryptoFree, missing) && ok;
    return ok;
}

const LoadedCrypto& loadCrypto() {
    static const LoadedCrypto loaded = [] {
        LoadedCrypto l;
        // A lookup through libcurl's handle searches the libraries it
        // brought in: the OpenSSL its TLS already uses.
        std::string missing;
        // The handle is non-null even when curl_global_init failed, so the crypto functions can
        // still be found through it.
        if (loadCurl().handle && bindCrypto(loadCurl().handle, &l.lib, &missing)) return l;
        void* handle = ::dlopen(kCryptoSoname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            l.error = "cannot load libcrypto: " + lastDlError();
            return l;
        }
        // Cleared so that the error names what libcrypto itself lacks, not what the lookup through
        // libcurl missed.
        missing.clear();
        if (!bindCrypto(handle, &l.lib, &missing)) l.error = "cannot load libcrypto: " + missing;
        return l;
    }();
    return loaded;
}

}  // namespace

// Every call returns the same pointer or repeats the same error.
const CurlLibrary* curlLibrary(std::string* err) {
    const LoadedCurl& l = loadCurl();
    if (!l.error.empty()) {
        *err = l.error;
        return nullptr;
    }
    return &l.lib;
}

const CryptoLibrary* cryptoLibrary(std::string* err) {
    const LoadedCrypto& l = loadCrypto();
    if (!l.error.empty()) {
        *err = l.error;
        return nullptr;
    }
    return &l.lib;
}

}  // namespace korvan
