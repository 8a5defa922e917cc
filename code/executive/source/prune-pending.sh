#!/bin/sh
# Drops from the pending verb rows every verb whose row the service layer's tables now hold.
# Run from the tree's root after merging a service-layer branch.
set -e
V=code/executive/stashcheck/include/Stashcheck/verbs
P=code/executive/source/verbs/Pending.def
for n in $(grep -o 'EXEC_PENDING([A-Za-z]*, [a-z]*, [A-Za-z_0-9]*' "$P" | awk '{print $3}' | sort -u); do
    if grep -qh "SRV_\(FWD\|OWN\)([A-Za-z]*, [A-Za-z]*, $n," "$V"/*.def; then
        sed -i "/EXEC_PENDING([A-Za-z]*, [a-z]*, $n,/d" "$P"
        echo "landed: $n"
    fi
done
