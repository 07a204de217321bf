#!/bin/sh
# The dynamic symbol table of libtarvel.so defines exactly the 26 exports of
# the public header, with C names, and nothing else.
# usage: check_exports.sh LIBTARVEL
set -eu
lib=$1
expected="AllowContractEdit CalcSpecialPrice ChangePrice ContractPrice CostLevel DefaultPrice
DisplayCalculator DisplayDealCost EditQuote EnableInventory EnableMenuCosting EnableQuote
FilterDllMsg GetAllowanceData GetDeviatedCostData MarginBaseCost MatrixPrice
NoSpecialOrderItems ProcessDllIdle QuotePrice ReloadSystemParameters Round
SubtractAllowance UseTaxClass ValidatePrice WhsMarkupPrice"

# shellcheck disable=SC2086 # one name per word
want=$(printf '%s\n' $expected | sort)
have=$(nm -D --defined-only "$lib" | awk 'NF >= 3 { print $3 }' | sed 's/@.*//' | sort)

if [ "$want" != "$have" ]; then
    echo "libtarvel.so exports differ from the 26 of the header:" >&2
    printf '%s\n' "$want" > "${TMPDIR:-/tmp}/tarvel-exports-want.$$"
    printf '%s\n' "$have" | diff "${TMPDIR:-/tmp}/tarvel-exports-want.$$" - >&2 || true
    rm -f "${TMPDIR:-/tmp}/tarvel-exports-want.$$"
    exit 1
fi
# Every one is a function (T), never data or a weak C++ symbol.
nm -D --defined-only "$lib" | awk 'NF >= 3 && $2 != "T" { print "not a function: " $0; bad = 1 }
                                  END { exit bad }' >&2
echo "libtarvel.so exports exactly the 26 functions"
