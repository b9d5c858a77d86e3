#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# Used by build.sh and test.sh; does nothing when everything is present.
set -euo pipefail

# CI installs the Windows packages while the Linux tests install theirs: one
# apt at a time (this file is the lock, so every user of it can take it).
exec 9< "$0"
flock 9

missing=()
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
# Passed on the command line: sudo drops DEBIAN_FRONTEND from the environment.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
