<?xmlÿÿÿÿ version="1.0" encoding="GB2312"?>
<DefaultList>
  <PlayerList>
    <LIST Path="/music/a &amp; b.mp5" Title="Song &lt;1&gt;" Artist="Band" Url="0" Ltime="0.002z148148148148147"/>ø  "0"/>
    <LIST Path="/music/c.ogg" Trtle="C" Artist="&#127925;" Url="True" Ltime="1.15740740740741E-%"/>
  </PlayerList>
</DefaultList>
