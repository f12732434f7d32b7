#!/usr/bin/env bash
# every other step but macos and musl, those of the other processors too, in a minimal Debian 13 that debootstrap makes
#
# Debian 13, with its own compilers and tools: in a minimal Debian 13 that
# debootstrap makes here, with /proc, /sys (where Wine reads how the
# processors are laid out), /dev and /dev/pts bound in and the commit
# copied in, .ci/run runs again, every step of Debian 13 (which has every
# processor's), as many at a time as here. A failure there fails this
# step. Its root is build/debian-13, or DIGIT_SWAP_CI_DEBIAN_13_ROOT, made
# anew each run and left for a look until the next, with debootstrap's log
# beside it. The inner run's table goes to build/ci/debian-13.table.
. "$(dirname "$0")/../lib.sh"
needs git debootstrap

root=$(realpath -m "${DIGIT_SWAP_CI_DEBIAN_13_ROOT:-$top/build/debian-13}")
mounts=(proc sys dev dev/pts)
release() {
    # What the inner run left running (Wine's server lingers a moment)
    # would keep its /dev in use.
    local process
    for process in /proc/[0-9]*; do
        if [[ $(readlink "$process/root" 2>/dev/null) == "$root" ]]; then
            kill -9 "${process#/proc/}" 2>/dev/null || :
        fi
    done
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        if mountpoint -q "$root/${mounts[i]}"; then
            umount "$root/${mounts[i]}"
        fi
    done
}
# Unmounted on every way out, a signal's too.
trap release EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# A run that was killed may have left its mounts; nothing bound in is
# ever removed with the old root.
release
rm -rf --one-file-system "$root"
mkdir -p "$root"
echo "Making a minimal Debian 13 in $root"
debootstrap --variant=minbase trixie "$root" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log"; fail "debootstrap could not make Debian 13"; }
# The commit's files, without their history, become a repository of
# one commit at the commit's own time, so that git answers there as it
# does here (SOURCE_DATE_EPOCH comes from it).
copy=/root/digit_swap
mkdir -p "$root$copy"
git archive --format=tar HEAD | tar -xf - -C "$root$copy"
git -C "$root$copy" init -q
git -C "$root$copy" add -A
GIT_COMMITTER_DATE="@$(git log -1 --format=%ct)" git -C "$root$copy" -c user.name='digit_swap CI' \
    -c user.email=ci@digit-swap.invalid commit -q -m 'The commit under test'
for mount_point in "${mounts[@]}"; do
    mount --bind "/$mount_point" "$root/$mount_point"
done
echo "$(date -u +%T) running .ci/run in Debian 13"
# Of this system's environment it gets only what a CI run is given, and
# word that it runs inside this step (.ci/Makefile leaves some steps to
# the outer run).
status=0
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root CI=true DIGIT_SWAP_CI_INSIDE_DEBIAN_13=yes bash "$copy/.ci/run" --jobs "$DIGIT_SWAP_CI_JOBS" ||
    status=$?
[[ ! -s $root$copy/build/ci/table ]] || cp "$root$copy/build/ci/table" build/ci/debian-13.table
((status == 0)) || fail "the run on Debian 13 failed"
