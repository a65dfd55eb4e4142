#!/usr/bin/env bash
# The release's signing (scripts/sign.sh) with what a real release has: a CA
# chain made here (root -> intermediate -> code-signing certificate), a key
# file with a password, the same key on a PKCS#11 token (SoftHSM 2), and an
# RFC 3161 time stamp from a responder on 127.0.0.1 (OpenSSL's "ts").
# Signs a PE program and an MSI each way and verifies against the root.
# Takes seconds; by hand or before a release (not part of scripts/test).
source "$(dirname "$0")/../../scripts/lib.sh"
source "$ROOT/scripts/sign.sh"

ensure_packages "${PACKAGE_APT_PACKAGES[@]}"
work=$(mktemp -d)
TSA_PID=""
cleanup() { [ -n "$TSA_PID" ] && kill "$TSA_PID" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

failures=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then log "ok: $what"; else
    cat "$work/check.log" >&2
    log "FAILED: $what"
    failures=$((failures + 1))
  fi
}
refuses() { ! "$@"; }

# ---- the certificates ----------------------------------------------------------------
cd "$work"
cat >ext.cnf <<'EOF'
[ca]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[intermediate]
basicConstraints = critical, CA:true, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[leaf]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[tsa]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
EOF
# make NAME ISSUER EXTENSION: a key and a certificate issued by ISSUER ("self": self-signed).
make() {
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1.key" 2>/dev/null
  openssl req -new -key "$1.key" -subj "/CN=Dormero test $1/O=Brindel Ltd." -out "$1.csr" 2>/dev/null
  if [ "$2" = self ]; then
    openssl x509 -req -in "$1.csr" -signkey "$1.key" -days 30 -sha256 -extfile ext.cnf -extensions "$3" -out "$1.crt" 2>/dev/null
  else
    openssl x509 -req -in "$1.csr" -CA "$2.crt" -CAkey "$2.key" -CAcreateserial -days 30 -sha256 \
      -extfile ext.cnf -extensions "$3" -out "$1.crt" 2>/dev/null
  fi
}
make root self ca
make intermediate root intermediate
make leaf intermediate leaf
make tsa root tsa
make otherroot self ca
cat leaf.crt intermediate.crt >chain.crt
printf 'correct horse battery staple' >pass.txt
openssl pkcs8 -topk8 -v2 aes-256-cbc -in leaf.key -passout file:pass.txt -out leaf-encrypted.key

# ---- the time-stamp responder ----------------------------------------------------------
mkdir -p tsa-db
echo 01 >tsa-db/serial
cat >ts.cnf <<EOF
[tsa]
default_tsa = tsa_config
[tsa_config]
dir = $work/tsa-db
serial = \$dir/serial
signer_cert = $work/tsa.crt
signer_key = $work/tsa.key
certs = $work/tsa.crt
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
cat >tsa.py <<'EOF'
import http.server, socketserver, subprocess, sys, tempfile, os
work = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory(dir=work) as d:
            open(os.path.join(d, "q"), "wb").write(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(work, "ts.cnf"),
                                   "-queryfile", os.path.join(d, "q"), "-out", os.path.join(d, "r")],
                                  capture_output=True)
            reply = open(os.path.join(d, "r"), "rb").read() if done.returncode == 0 else b""
        open(os.path.join(work, "tsa-requests"), "a").write("request\n")
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
with socketserver.TCPServer(("127.0.0.1", 0), Handler) as server:
    open(os.path.join(work, "tsa-port"), "w").write(str(server.server_address[1]))
    server.serve_forever()
EOF
python3 tsa.py "$work" &
TSA_PID=$!
for _ in $(seq 50); do [ -s tsa-port ] && break; sleep 0.1; done
TSA_URL="http://127.0.0.1:$(cat tsa-port)/"

# ---- what is signed --------------------------------------------------------------------
PE=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/hostname.exe
[ -f "$BUILD/windows/Dormero.com" ] && PE="$BUILD/windows/Dormero.com"
mkdir -p msi/Languages
(cd msi && cp "$PE" Dormero.exe && cp "$PE" Dormero.com && cp "$ROOT/resources/Dormero.ico" . &&
  cp "$ROOT"/Languages/*.ini Languages/ && cp "$ROOT/THIRD-PARTY-NOTICES.txt" . &&
  wixl -a x64 -D Version=1.0.0.1 -D ProductCode='{00000000-0000-5000-8000-000000000001}' \
    -o ../unsigned.msi "$ROOT/installer/Dormero.wxs" 2>/dev/null)
cp "$PE" unsigned.exe

# The password must never be an argument: osslsigncode is wrapped to record its arguments.
mkdir -p shim
cat >shim/osslsigncode <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/osslsigncode-args"
exec $(command -v osslsigncode) "\$@"
EOF
chmod +x shim/osslsigncode
export PATH="$work/shim:$PATH"

signs_both() {  # signs_both LABEL: the program and the MSI, signed and verified
  sign_setup "$work/throwaway" && sign_file unsigned.exe "signed-$1.exe" && sign_file unsigned.msi "signed-$1.msi"
}
signs_exe() { sign_setup "$work/throwaway" && sign_file unsigned.exe "signed-$1.exe"; }
clear_env() {
  unset DORMERO_SIGN_CERT DORMERO_SIGN_KEY DORMERO_SIGN_ROOT DORMERO_SIGN_PASS DORMERO_SIGN_PASS_FILE \
    DORMERO_SIGN_TSA DORMERO_SIGN_TSA_ROOT DORMERO_SIGN_PKCS11_MODULE
}

log "a CA chain, a key file with its password in a file, a time stamp"
clear_env
export DORMERO_SIGN_CERT=chain.crt DORMERO_SIGN_KEY=leaf-encrypted.key DORMERO_SIGN_ROOT=root.crt
export DORMERO_SIGN_PASS_FILE=pass.txt DORMERO_SIGN_TSA=$TSA_URL DORMERO_SIGN_TSA_ROOT=root.crt
check "signed and verified against the root" signs_both file
check "the responder was asked for the time stamps" test "$(wc -l <tsa-requests)" -ge 2
# osslsigncode answers success even when the stamp fails, so its report is read.
stamp_check() {  # stamp_check FILE TSA-ROOT: what the report says of the time stamp
  osslsigncode verify -CAfile root.crt -TSA-CAfile "$2" -ignore-cdp -in "$1" 2>&1 |
    sed -n 's/^Timestamp Server Signature verification: //p'
}
check "the program's time stamp verifies against the time-stamp root" test "$(stamp_check signed-file.exe root.crt)" = ok
check "the MSI's time stamp verifies against the time-stamp root" test "$(stamp_check signed-file.msi root.crt)" = ok
check "the time stamp is checked (a wrong time-stamp root fails it)" \
  test "$(stamp_check signed-file.exe otherroot.crt)" = failed
DORMERO_SIGN_TSA_ROOT=otherroot.crt
check "signing refuses a time stamp that does not verify" refuses signs_exe badstamp
DORMERO_SIGN_TSA_ROOT=root.crt
check "a root the chain does not lead to fails it" \
  refuses osslsigncode verify -CAfile otherroot.crt -ignore-timestamp -ignore-cdp -in signed-file.msi
check "the leaf and intermediate alone are no trust anchor" \
  refuses osslsigncode verify -CAfile chain.crt -ignore-timestamp -ignore-cdp -in signed-file.exe

log "the password from the environment"
clear_env
export DORMERO_SIGN_CERT=chain.crt DORMERO_SIGN_KEY=leaf-encrypted.key DORMERO_SIGN_ROOT=root.crt
DORMERO_SIGN_PASS=$(cat pass.txt)
export DORMERO_SIGN_PASS
check "signed and verified" signs_both env
DORMERO_SIGN_PASS=Tr0ub4dor-not-it
check "a wrong password signs nothing" refuses signs_exe badpass

log "settings that cannot work are refused before signing"
clear_env
export DORMERO_SIGN_CERT=chain.crt DORMERO_SIGN_KEY=leaf.key
check "a CA-issued certificate without its root" refuses sign_setup "$work/throwaway"
export DORMERO_SIGN_KEY="pkcs11:token=dormero;object=leaf;type=private" DORMERO_SIGN_ROOT=root.crt
check "a PKCS#11 key without its module" refuses sign_setup "$work/throwaway"

log "the key on a PKCS#11 token (SoftHSM 2)"
clear_env
mkdir -p tokens
printf 'directories.tokendir = %s/tokens\nobjectstore.backend = file\nlog.level = ERROR\n' "$work" >softhsm2.conf
export SOFTHSM2_CONF="$work/softhsm2.conf"
printf '4711-0815' >pin.txt
# The token is the test's own: its PINs may stand on this command line.
softhsm2-util --init-token --free --label dormero --pin "$(cat pin.txt)" --so-pin 1234-5678 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in leaf.key -out leaf.p8
softhsm2-util --import leaf.p8 --token dormero --label leaf --id 01 --pin "$(cat pin.txt)" >/dev/null
export DORMERO_SIGN_CERT=chain.crt DORMERO_SIGN_KEY="pkcs11:token=dormero;object=leaf;type=private"
export DORMERO_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so DORMERO_SIGN_ROOT=root.crt
export DORMERO_SIGN_PASS_FILE=pin.txt DORMERO_SIGN_TSA=$TSA_URL DORMERO_SIGN_TSA_ROOT=root.crt
check "signed with the token's key, time-stamped, verified against the root" signs_both token
check "the token's signature is the leaf's (a wrong root fails it)" \
  refuses osslsigncode verify -CAfile otherroot.crt -ignore-timestamp -ignore-cdp -in signed-token.exe
clear_env
export SOFTHSM2_CONF="$work/softhsm2.conf"
export DORMERO_SIGN_CERT=chain.crt DORMERO_SIGN_KEY="pkcs11:token=dormero;object=leaf;type=private"
export DORMERO_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so DORMERO_SIGN_ROOT=root.crt
DORMERO_SIGN_PASS=9999-1111
export DORMERO_SIGN_PASS
check "a wrong PIN signs nothing" refuses signs_exe badpin

secret_in_args() { grep -q -e 'correct horse' -e '4711-0815' -e 'Tr0ub4dor' -e '9999-1111' osslsigncode-args; }
check "osslsigncode ran" test -s osslsigncode-args
check "no password or PIN was ever an argument" refuses secret_in_args

if [ $failures -ne 0 ]; then log "$failures check(s) failed"; exit 1; fi
log "signing with a CA chain, a PKCS#11 token and a time stamp: all checks passed"
