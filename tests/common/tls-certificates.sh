#!/bin/sh
# The certificates of the directory's TLS cases, made with openssl in the current folder: two
# certificate authorities of the tests' own ("ca" signs the servers' certificates, "other" signs
# nothing a server shows), the directory server's certificate for 127.0.0.1 ("server") and one of
# the same authority for another host ("elsewhere"), each NAME.pem with its NAME.key.
set -e
for ca in ca other; do
  openssl req -x509 -newkey rsa:2048 -nodes -keyout $ca.key -out $ca.pem -days 2 -subj "/CN=B2B test $ca" 2>/dev/null
done
make() {
  openssl req -newkey rsa:2048 -nodes -keyout $1.key -out $1.csr -subj /CN=$2 2>/dev/null
  printf 'subjectAltName=%s\n' $3 >$1.ext
  openssl x509 -req -in $1.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $1.pem -days 2 -extfile $1.ext 2>/dev/null
}
# The directory's own address, and another host's name. The address is in the certificate twice:
# as an address, which OpenSSL compares it with, and as a DNS name, the only kind of name Wine 8's
# certificate check compares (how Windows itself takes an address is for a real PC to show).
make server 127.0.0.1 IP:127.0.0.1,DNS:127.0.0.1
make elsewhere dizin.example DNS:dizin.example
