program Sample;
var
  Total: Extended;
  I, N: Integer;
  S: String;
  A: array[1..5] of Integer;
const
  Limit = 3;

function Pad(S: String; N: Integer): String;
begin
  Result := S;
  while Length(Result) < N do
    Result := Result + ' ';
end;

procedure Swap(var X, Y: Integer);
var T: Integer;
begin
  T := X; X := Y; Y := T;
end;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  Total := Total + <qPda."valor">;
  if <qPda."status"> = 'ABERTA' then Memo1.Font.Color := clGreen
  else Memo1.Font.Color := clRed;
  Memo1.Visible := (Total > 0) and not (N in [1, 2..4]);
end;

begin
  { block } (* other *) // line
  for I := 1 to 5 do A[I] := I * I;
  for I := 5 downto 1 do Inc(N, A[I]);
  Swap(A[1], A[2]);
  repeat Dec(N) until N < Limit;
  case N of
    0: S := 'zero';
    1..2: S := 'small';
  else
    S := Pad('big', 10);
  end;
  try
    N := 1 div 0;
  except
    S := S + #13#10'caught';
  end;
  try S := S + 'x'; finally S := S + 'y'; end;
  while True do begin Inc(I); if I > 10 then Break else Continue; end;
  Total := $FF + 1.5E2 - N / 2 * (3 mod 2) + (7 div 2) + (1 shl 3) + (16 shr 1);
end.
