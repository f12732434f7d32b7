#!/usr/bin/env bash
# ShellCheck, with .shellcheckrc: every shell script of the commit, each *.sh and each file that starts with a sh or bash #! line
. "$(dirname "$0")/../lib.sh"
needs git shellcheck

scripts=()
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue
    line=""
    IFS= read -r line <"$file" || :
    if [[ $file == *.sh || $line =~ ^'#!'.*[/[:space:]](ba)?sh([[:space:]]|$) ]]; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)
((${#scripts[@]} > 0)) || fail "no shell script found"
echo "ShellCheck $(shellcheck --version | sed -n 's/^version: //p'): ${scripts[*]}"
shellcheck "${scripts[@]}"
