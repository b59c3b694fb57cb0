#!/usr/bin/env bash
# Usage: scripts/debian13-root.sh [--user] [--] CMD...
#
# Runs CMD in a minimal Debian 13 (trixie) root, made with debootstrap from the archive of this
# machine's apt sources the first time and kept in ${PKTN_DEBIAN13_ROOT:-/var/cache/pktn/debian13}.
# proc, dev, sys, a fresh /tmp and /run are mounted there, and this checkout at its own path
# (and PKTN_BUILD at its own, when that is elsewhere);
# CMD runs as root, or with --user as the tests' unprivileged user pktn-e2e, in the current
# folder when it is inside the checkout (else the checkout's top). The variables PKTN_* go in
# with it. Exits with CMD's status. Uses sudo when not run as root.
#
# The mounts are made in a mount namespace of the run's own, so they are gone when it ends,
# whatever ends it, and runs at the same time (two checkouts, two users) do not see each
# other's; when CMD is over, the processes it left in the namespace are ended.
set -euo pipefail
# Read whole before it runs: a checkout changed during a long run (a merge) changes this file.
{
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PKTN_DEBIAN13_ROOT="${PKTN_DEBIAN13_ROOT:-/var/cache/pktn/debian13}"
TEST_USER=pktn-e2e
script="$PKTN_ROOT/scripts/debian13-root.sh"

user=no
while [[ $# -gt 0 ]]; do
  case "$1" in
    --user) user=yes && shift ;;
    --) shift && break ;;
    -*) pktn_die "unknown option '$1' (usage: scripts/debian13-root.sh [--user] [--] CMD...)" ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || pktn_die "no command (usage: scripts/debian13-root.sh [--user] [--] CMD...)"

if [[ "$(id -u)" -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || pktn_die "the Debian 13 root needs root, and sudo is not there"
  keep="PKTN_DEBIAN13_ROOT"
  while IFS= read -r name; do keep+=",$name"; done < <(compgen -e | grep '^PKTN_' || true)
  options=()
  [[ $user == no ]] || options+=(--user)
  exec sudo --preserve-env="$keep" bash "$script" "${options[@]}" -- "$@"
fi

# The archive of this machine's Debian sources (deb822 or one-line), for the same packages.
host_archive() {
  local uri
  uri="$(grep -rhoE '(URIs:|deb)[[:space:]]+[a-z]+://[^[:space:]]+/debian/?([[:space:]]|$)' \
    /etc/apt/sources.list /etc/apt/sources.list.d 2>/dev/null | awk '{print $2}' | head -n 1 || true)"
  printf '%s\n' "${uri:-http://deb.debian.org/debian}"
}

# make_root: debootstraps the root in a folder beside its place and moves it there when
# complete, so that a run cut short leaves no half root to be taken for a whole one.
make_root() {
  local root="$PKTN_DEBIAN13_ROOT" archive new started=$SECONDS
  archive="${PKTN_DEBIAN13_ARCHIVE:-$(host_archive)}"
  command -v debootstrap >/dev/null 2>&1 || {
    pktn_log "installing debootstrap"
    apt-get -o DPkg::Lock::Timeout=600 update -q
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q debootstrap
  }
  new="$root.new"
  rm -rf "$new"
  pktn_log "making the Debian 13 root in $root from $archive"
  debootstrap --variant=minbase trixie "$new" "$archive" >"$root.debootstrap.log" 2>&1 || {
    tail -n 20 "$root.debootstrap.log" >&2
    pktn_die "debootstrap of Debian 13 failed (the whole log: $root.debootstrap.log)"
  }
  printf 'Types: deb\nURIs: %s\nSuites: trixie trixie-updates\nComponents: main\n' "$archive" \
    >"$new/etc/apt/sources.list.d/debian.sources"
  rm -f "$new/etc/apt/sources.list"
  # Packages installed in the root must not start their services there.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  touch "$new/.pktn-debian13-root"
  mv "$new" "$root"
  pktn_log "Debian 13 root made in $((SECONDS - started)) s"
}

if [[ "${PKTN_DEBIAN13_INSIDE:-}" != "$$" ]]; then
  mkdir -p "$(dirname "$PKTN_DEBIAN13_ROOT")"
  # Two runs that find no root make it once: the second waits for the first.
  exec 9>"$PKTN_DEBIAN13_ROOT.lock"
  flock 9
  if [[ ! -f "$PKTN_DEBIAN13_ROOT/.pktn-debian13-root" ]]; then
    [[ ! -e "$PKTN_DEBIAN13_ROOT" ]] ||
      pktn_die "$PKTN_DEBIAN13_ROOT is there but is no complete root of this script's (remove it to make it anew)"
    make_root
  fi
  flock -u 9
  exec 9>&-
  options=()
  [[ $user == no ]] || options+=(--user)
  # unshare execs bash without forking, so the inner run has this process's id.
  PKTN_DEBIAN13_INSIDE=$$ exec unshare --mount --propagation private -- bash "$script" "${options[@]}" -- "$@"
fi

# From here on: in the run's own mount namespace.
root="$PKTN_DEBIAN13_ROOT"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
mkdir -p "$root/run/lock" "$root/run/user"
chmod 1777 "$root/run/lock"
mkdir -p "$root$PKTN_ROOT"
mount --bind "$PKTN_ROOT" "$root$PKTN_ROOT"
# A build folder elsewhere (PKTN_BUILD) is where the checkout's scripts put what they make.
if [[ -d "$PKTN_BUILD" && "$PKTN_BUILD" != "$PKTN_ROOT"/* ]]; then
  mkdir -p "$root$PKTN_BUILD"
  mount --bind "$PKTN_BUILD" "$root$PKTN_BUILD"
fi
# A git worktree's .git names the repository's folder outside the checkout.
if git_dir="$(git -C "$PKTN_ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)" &&
  [[ "$git_dir" != "$PKTN_ROOT"/* ]]; then
  mkdir -p "$root$git_dir"
  mount --bind -o ro "$git_dir" "$root$git_dir"
fi
# The host's name service for apt, and its proxy settings if it has any.
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for proxy in /etc/apt/apt.conf.d/*proxy*; do
  [[ -f "$proxy" ]] && cp "$proxy" "$root/etc/apt/apt.conf.d/"
done

folder="$PKTN_ROOT"
[[ "$PWD" != "$PKTN_ROOT" && "$PWD" != "$PKTN_ROOT"/* ]] || folder="$PWD"
# No bytecode beside the checkout's Python files: made as root here, the checkout's owner could
# not remove it.
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
  TERM="${TERM:-dumb}" PYTHONDONTWRITEBYTECODE=1)
while IFS= read -r name; do
  [[ $name == PKTN_DEBIAN13_* ]] || environment+=("$name=${!name}")
done < <(compgen -e | grep '^PKTN_' || true)
as=()
if [[ $user == yes ]]; then
  chroot "$root" id -u "$TEST_USER" >/dev/null 2>&1 ||
    chroot "$root" useradd --system --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
  home="/tmp/home-$TEST_USER"
  mkdir -p "$root$home"
  chroot "$root" chown "$TEST_USER:" "$home"
  as=(--userspec="$(chroot "$root" id -u "$TEST_USER"):$(chroot "$root" id -g "$TEST_USER")")
  environment+=(HOME="$home" USER="$TEST_USER" LOGNAME="$TEST_USER")
else
  environment+=(HOME=/root USER=root LOGNAME=root)
fi

# end_left_over: ends what CMD left running in this namespace (daemons, a desktop); nothing
# outside it is touched.
end_left_over() {
  local own pid signal
  own="$(readlink /proc/$$/ns/mnt)"
  for signal in TERM KILL; do
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [[ $pid != "$$" && "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" == "$own" ]] || continue
      kill "-$signal" "$pid" 2>/dev/null || true
    done
    [[ $signal == KILL ]] || wait_for_namespace_empty 10
  done
}
# wait_for_namespace_empty SECONDS: until only this shell is left in the namespace.
wait_for_namespace_empty() {
  local own pid deadline=$((SECONDS + $1)) left
  own="$(readlink /proc/$$/ns/mnt)"
  while ((SECONDS < deadline)); do
    left=no
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [[ $pid != "$$" && "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" == "$own" ]] || continue
      [[ "$(cut -d ' ' -f 3 "/proc/$pid/stat" 2>/dev/null)" == Z ]] || left=yes
    done
    [[ $left == yes ]] || return 0
    sleep 0.2
  done
}
# CMD runs in the background so that a signal to this shell is handled at once, not when CMD
# is over.
trap 'end_left_over; exit 130' INT
trap 'end_left_over; exit 143' TERM
chroot "${as[@]}" "$root" /usr/bin/env -i "${environment[@]}" \
  /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$folder" "$@" <&0 &
status=0
wait "$!" || status=$?
end_left_over
exit "$status"
}
