#pragma once

#include <QByteArray>

// Whether `signature` is a valid detached signature of `data` by the key in `publicKeyPem` (a PEM
// "PUBLIC KEY": Ed25519, or RSA/EC over SHA-256). Any malformed key or signature is false.
bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem);
