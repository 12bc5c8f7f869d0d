#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt (or of the list given
# as the argument) that are missing: apt-get as root, through sudo otherwise;
# never asks anything. The whole list is asked of dpkg in one call, and not at
# all when neither the list nor the installed packages changed since the last
# check that found everything (its stamp is under build-deps/).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${1:-$here/packages.txt}
stamps="$here/../build-deps"
stamp="$stamps/$(echo "$list" | cksum | cut -d' ' -f1).ok"
# What the check depends on: the list's text and dpkg's record of what is installed.
key="$(cksum < "$list") $(stat -c %Y /var/lib/dpkg/status 2>/dev/null || echo none)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  exit 0
fi

wanted=()
while read -r pkg; do
  pkg=${pkg%%#*}
  pkg=${pkg//[[:space:]]/}
  [ -n "$pkg" ] && wanted+=("$pkg")
done < "$list"
missing=()
if [ ${#wanted[@]} -gt 0 ]; then
  # Packages dpkg does not know are not printed at all: every one not listed
  # as installed is missing.
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
    awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
  for pkg in "${wanted[@]}"; do
    grep -qxF "$pkg" <<< "$installed" || missing+=("$pkg")
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo -n)
    else
      echo "These packages are missing and I cannot install them without root: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another install may hold the package locks: wait for them, up to ten
  # minutes, rather than fail at once. apt-get waits for dpkg's locks itself
  # (DPkg::Lock::Timeout) but not for the package lists' lock that another
  # update holds, so the update is tried again while that lock is held.
  wait_s=600
  apt=(apt-get -o "DPkg::Lock::Timeout=$wait_s")
  waited=0
  until out=$("${run[@]}" env LC_ALL=C "${apt[@]}" update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<< "$out" || [ "$waited" -ge "$wait_s" ]; then
      printf '%s\n' "$out" >&2
      exit 1
    fi
    [ "$waited" -eq 0 ] && echo "Waiting for another package install to finish..."
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$out" ] || printf '%s\n' "$out"
  "${run[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  key="$(cksum < "$list") $(stat -c %Y /var/lib/dpkg/status 2>/dev/null || echo none)"
fi
mkdir -p "$stamps"
echo "$key" > "$stamp"
