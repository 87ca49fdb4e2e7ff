#pragma once
/// libcurl, and the OpenSSL it brings along, loaded at the first transfer
/// instead of linked: they are some thirty shared libraries and megabytes of
/// memory that only a mail run needs, so every other start of the program
/// (the windows without a mail run, --import) never maps them.
///
/// The headers give the types; no symbol of either library is referenced
/// at link time.

#include <string>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

namespace korvan {

struct CurlLibrary {
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) setopt = nullptr;
    decltype(&::curl_easy_perform) perform = nullptr;
    decltype(&::curl_easy_getinfo) getinfo = nullptr;
    decltype(&::curl_easy_strerror) strerror = nullptr;
};

/// libcurl, loaded and initialised once per process; null with `err` set
/// ("cannot load libcurl: REASON") when it is not installed or unusable.
const CurlLibrary* curlLibrary(std::string* err);

/// What reading a server's certificate takes from OpenSSL.
struct CryptoLibrary {
    decltype(&::BIO_new_mem_buf) bioNewMemBuf = nullptr;
    decltype(&::BIO_free) bioFree = nullptr;
    decltype(&::PEM_read_bio_X509) pemReadBioX509 = nullptr;
    decltype(&::X509_free) x509Free = nullptr;
    decltype(&::X509_digest) x509Digest = nullptr;
    decltype(&::EVP_sha256) evpSha256 = nullptr;
    decltype(&::X509_NAME_oneline) x509NameOneline = nullptr;
    decltype(&::X509_get_subject_name) x509GetSubjectName = nullptr;
    decltype(&::X509_get_issuer_name) x509GetIssuerName = nullptr;
    decltype(&::X509_get_X509_PUBKEY) x509GetPubkey = nullptr;
    decltype(&::i2d_X509_PUBKEY) i2dPubkey = nullptr;
    decltype(&::SHA256) sha256 = nullptr;
    decltype(&::EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&::CRYPTO_free) cryptoFree = nullptr;
};

/// The OpenSSL libcurl was built with (libcurl loaded first), or the
/// system's; null with `err` set ("cannot load libcrypto: REASON").
const CryptoLibrary* cryptoLibrary(std::string* err);

}  // namespace korvan
