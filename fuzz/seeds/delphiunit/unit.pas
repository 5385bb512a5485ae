unit U;
interface
uses A, B in 'b.pas';
const S = {$IFDEF X}'a'{$ENDIF};
type TA = class(TObject) (* c *) end;
implementation
end.
