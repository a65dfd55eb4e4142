# Authenticode signing for scripts/package (sourced, after lib.sh).
#
#   DORMERO_SIGN_CERT          PEM: the signing certificate first, then its intermediates
#   DORMERO_SIGN_KEY           the private key: a PEM file, or a PKCS#11 URI ("pkcs11:...")
#                              of a key on a token
#   DORMERO_SIGN_PKCS11_MODULE the token's PKCS#11 module (.so), for a PKCS#11 key
#   DORMERO_SIGN_PASS_FILE     a file holding the key's password or the token's PIN
#   DORMERO_SIGN_PASS          the same, from the environment (when no file is given)
#   DORMERO_SIGN_ROOT          PEM: the root certificate the signature must chain to
#   DORMERO_SIGN_TSA           an RFC 3161 time-stamp server's address
#   DORMERO_SIGN_TSA_ROOT      PEM: the root of the time-stamp server's certificate
#                              (default: the system's certificate store)
#
# The password never goes on a command line, where other processes can read it:
# osslsigncode reads it from the file, or from a pipe fed from the environment.

# sign_setup WORKDIR: checks the settings; without a certificate, makes a
# throw-away self-signed one in WORKDIR (a build for tests: Windows does not trust it).
sign_setup() {
  local work=$1
  SIGN_CERT=${DORMERO_SIGN_CERT:-}
  SIGN_KEY=${DORMERO_SIGN_KEY:-}
  SIGN_ROOT=${DORMERO_SIGN_ROOT:-}
  SIGN_MODULE=${DORMERO_SIGN_PKCS11_MODULE:-}
  SIGN_TSA=${DORMERO_SIGN_TSA:-}
  SIGN_TSA_ROOT=${DORMERO_SIGN_TSA_ROOT:-/etc/ssl/certs/ca-certificates.crt}
  if [ -z "$SIGN_CERT" ] && [ -z "$SIGN_KEY" ]; then
    log "no signing certificate given: a throw-away self-signed one"
    mkdir -p "$work"
    SIGN_CERT="$work/throwaway.crt" SIGN_KEY="$work/throwaway.key" SIGN_ROOT="$work/throwaway.crt" SIGN_MODULE=""
    openssl req -x509 -newkey rsa:3072 -nodes -days 30 -sha256 -subj "/CN=Dormero test signing/O=Brindel Ltd." \
      -addext "extendedKeyUsage=codeSigning" -keyout "$SIGN_KEY" -out "$SIGN_CERT" 2>/dev/null
    return 0
  fi
  [ -n "$SIGN_CERT" ] && [ -n "$SIGN_KEY" ] || { log "FAILED: DORMERO_SIGN_CERT and DORMERO_SIGN_KEY go together"; return 1; }
  [ -f "$SIGN_CERT" ] || { log "FAILED: no certificate file $SIGN_CERT"; return 1; }
  # A CA-issued certificate verifies only against its root, which is not in the
  # signature; so the root is asked for rather than guessed.
  [ -n "$SIGN_ROOT" ] && [ -f "$SIGN_ROOT" ] || {
    log "FAILED: DORMERO_SIGN_ROOT must name the root certificate the signing certificate chains to"
    return 1
  }
  case $SIGN_KEY in
    pkcs11:*) [ -n "$SIGN_MODULE" ] && [ -f "$SIGN_MODULE" ] || {
        log "FAILED: a PKCS#11 key needs DORMERO_SIGN_PKCS11_MODULE (the token's module)"
        return 1
      } ;;
    *) [ -f "$SIGN_KEY" ] || { log "FAILED: no key file $SIGN_KEY"; return 1; } ;;
  esac
  if [ -n "${DORMERO_SIGN_PASS_FILE:-}" ] && [ ! -r "$DORMERO_SIGN_PASS_FILE" ]; then
    log "FAILED: the password file $DORMERO_SIGN_PASS_FILE cannot be read"
    return 1
  fi
}

# sign_file IN OUT: signs (with a time stamp when a server is set) and verifies.
sign_file() {
  local in=$1 out=$2 key=() pass=() ts=() tsa_check=(-ignore-timestamp)
  case $SIGN_KEY in
    pkcs11:*) key=(-pkcs11engine "$(openssl version -e | sed 's/^ENGINESDIR: "\(.*\)"$/\1/')/pkcs11.so"
                   -pkcs11module "$SIGN_MODULE"
                   -certs "$SIGN_CERT" -key "$SIGN_KEY") ;;
    *) key=(-certs "$SIGN_CERT" -key "$SIGN_KEY") ;;
  esac
  if [ -n "$SIGN_TSA" ]; then
    ts=(-ts "$SIGN_TSA")
    tsa_check=(-TSA-CAfile "$SIGN_TSA_ROOT")
  fi
  rm -f "$out"
  if [ -n "${DORMERO_SIGN_PASS_FILE:-}" ]; then
    pass=(-readpass "$DORMERO_SIGN_PASS_FILE")
  elif [ -n "${DORMERO_SIGN_PASS:-}" ]; then
    pass=(-readpass /dev/stdin)
  fi
  printf '%s' "${DORMERO_SIGN_PASS:-}" |
    osslsigncode sign "${key[@]}" "${pass[@]}" -h sha256 -n "Dormero" -i "https://www.dormero.app/" \
      "${ts[@]}" -in "$in" -out "$out" >"$out.sign.log" 2>&1 || {
    cat "$out.sign.log" >&2
    log "FAILED: signing $(basename "$out")"
    return 1
  }
  rm -f "$out.sign.log"
  sign_verify "$out" "${tsa_check[@]}"
  # osslsigncode still succeeds when the time stamp does not verify (it checks
  # the certificate at the present time instead): the stamp is checked here.
  if [ -n "$SIGN_TSA" ] && ! grep -q "^Timestamp Server Signature verification: ok" "$out.verify.log"; then
    cat "$out.verify.log" >&2
    log "FAILED: the time stamp of $(basename "$out") does not verify"
    return 1
  fi
  rm -f "$out.verify.log"
}

# sign_verify FILE [further verify options]: the signature matches the file and
# chains to the given root (revocation lists are not fetched: no network here).
# Its report stays in FILE.verify.log for the caller.
sign_verify() {
  local file=$1
  shift
  osslsigncode verify -CAfile "$SIGN_ROOT" -ignore-cdp "$@" -in "$file" >"$file.verify.log" 2>&1 || {
    cat "$file.verify.log" >&2
    log "FAILED: the signature of $(basename "$file") does not verify"
    rm -f "$file.verify.log"
    return 1
  }
}
