#pragma once

// The certificates a TLS connection of this process trusts: the system's store, and with it the
// PEM certificates of the file named by the environment variable SSL_CERT_FILE when one is set,
// as OpenSSL's own programs read it (Qt reads only the system's folders). Every connection made
// after apply() follows it: HTTP, the realtime socket and downloads on worker threads.
namespace TrustStore {

// Sets the process's default TLS configuration from the environment as it is now; call again
// after SSL_CERT_FILE changed. A file that cannot be read or holds no certificate adds nothing
// (one log line). Call on the main thread before connections are made.
void apply();

}  // namespace TrustStore
