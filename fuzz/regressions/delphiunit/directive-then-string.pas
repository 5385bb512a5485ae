unit U;
interface
const S = {$IFDEF X}'a'{$ENDIF};
implementation
end.
