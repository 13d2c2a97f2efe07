// The style and the script of a grid's web page. Both are written here by hand, kept short:
// a 13 x 13 page stays well under 60 KB with its definitions.
#include "core/grid/WebPageParts.h"

namespace vorane::webpage::parts {

// --c is the side of a cell: on a narrow screen the grid takes the whole width; from 50rem
// on it leaves 26rem to the definitions beside it. The row numbers stand in a band 0.9 cell
// wide, the column letters in one 0.75 cell high, as on the printed page. The lines of the
// grid are the black showing through 1px gaps between white cells, inside a 2px frame.
const char *const Style = R"css(
*{box-sizing:border-box}
body{margin:0;font-family:"DejaVu Sans",Verdana,Arial,sans-serif;color:#111;background:#fff;line-height:1.35}
header{padding:12px 16px 0}
h1{font-size:1.45rem;margin:0}
.auteur{margin:2px 0 0;color:#444}
main{display:flex;flex-wrap:wrap;gap:16px 32px;padding:12px 16px;align-items:flex-start}
#zone{flex:0 0 auto;max-width:100%}
#cadre{--c:min(2.4rem,calc((100vw - 36px)/(var(--nc) + .9) - 1px));display:grid;
grid-template-columns:calc(var(--c)*.9) auto;grid-template-rows:calc(var(--c)*.75) auto;
justify-content:start;font-size:max(8px,calc(var(--c)*.42))}
#lettres{grid-area:1/2;display:grid;grid-template-columns:repeat(var(--nc),var(--c));gap:1px;padding:0 2px;
align-items:end;text-align:center;padding-bottom:2px}
#numeros{grid-area:2/1;display:grid;grid-template-rows:repeat(var(--nr),var(--c));gap:1px;padding:2px 0;
align-items:center;text-align:right;padding-right:.35em}
#g{grid-area:2/2;position:relative;display:grid;grid-template-columns:repeat(var(--nc),var(--c));
grid-auto-rows:var(--c);gap:1px;background:#000;border:2px solid #000}
.k{background:#fff;display:flex;align-items:center;justify-content:center;font-weight:bold;
font-size:calc(var(--c)*.6);cursor:pointer;user-select:none;-webkit-user-select:none}
.k.n{background:#000;cursor:default}
.k.r{background:#d4e5fb}
.k.c{background:#f7cf4a}
.k.f{color:#c00;background-image:linear-gradient(to top right,transparent 45%,#c00 47%,#c00 53%,transparent 55%)}
.k.v{color:#1558b0}
#saisie{position:absolute;left:0;top:0;width:1px;height:1px;padding:0;border:0;margin:0;opacity:0;
font-size:16px;caret-color:transparent;background:transparent;color:transparent}
#courante{min-height:2.7em;margin:10px 0 6px;max-width:calc((var(--nc) + .9)*var(--c) + var(--nc) + 4px)}
#courante b{display:block;font-size:.8rem;letter-spacing:.04em;color:#555}
.boutons{display:flex;flex-wrap:wrap;gap:8px}
button{font:inherit;padding:6px 14px;border:1px solid #777;border-radius:4px;background:#f3f3f3;cursor:pointer}
button:hover{background:#e6e6e6}
#etat{min-height:1.4em;margin:8px 0 0}
.aide{font-size:.85rem;color:#555;max-width:32rem}
#defs{flex:1 1 18rem;min-width:0;max-width:42rem}
#defs h2{font-size:.95rem;letter-spacing:.04em;margin:0 0 6px}
#defs ul{list-style:none;margin:0 0 18px;padding:0}
#defs li{padding:3px 6px 3px 1.9em;text-indent:-1.4em;border-left:3px solid transparent;cursor:pointer}
#defs li.a{background:#d4e5fb;border-left-color:#1558b0}
footer{padding:8px 16px 16px;font-size:.8rem;color:#666}
@media (min-width:50rem){main{flex-wrap:nowrap}
#cadre{--c:min(2.4rem,calc((100vw - 26rem)/(var(--nc) + .9) - 1px))}}
@media print{.boutons,#etat,#courante,.aide,#saisie,footer{display:none}.k.r,.k.c{background:#fff}.k.n{background:#000}}
)css";

// Cells are numbered from 0, row by row. The data of #cadre give the size, the first shift
// of the hidden solution and the key of the reader's letters in the local storage.
const char *const Script = R"js(
(function(){"use strict";
var cadre=document.getElementById("cadre"),g=document.getElementById("g"),
R=+cadre.dataset.rows,C=+cadre.dataset.columns,seed=+cadre.dataset.seed,hidden=cadre.dataset.grid,
key="vorane:"+cadre.dataset.key,N=R*C,A=65,
sol=[],black=[],put=[],cells=[],shown=[],cur=-1,across=true,marked=null,
inp=document.getElementById("saisie"),etat=document.getElementById("etat"),
courante=document.getElementById("courante"),
dh=document.querySelectorAll("#dh li"),dv=document.querySelectorAll("#dv li"),i;
function el(tag,cls,text){var e=document.createElement(tag);if(cls)e.className=cls;if(text!==undefined)e.textContent=text;return e;}
for(i=0;i<C;i++)document.getElementById("lettres").appendChild(el("span","",String.fromCharCode(A+i)));
for(i=0;i<R;i++)document.getElementById("numeros").appendChild(el("span","",String(i+1)));
for(i=0;i<N;i++){
var h=hidden.charCodeAt(i);black[i]=h===35;put[i]="";
sol[i]=h>=A&&h<A+26?String.fromCharCode(A+(h-A+26-(seed+7*i)%26)%26):"";
var d=el("div",black[i]?"k n":"k");d.dataset.i=i;g.insertBefore(d,inp);cells.push(d);}
// A letter as the grid window takes it: accents dropped, upper case, A to Z only.
function fold(t){t=t.normalize("NFC");if(t.length!==1)return"";
var d=t.normalize("NFD");if(d.length>1&&d.charCodeAt(0)<128&&/^\p{Mn}+$/u.test(d.slice(1)))t=d[0];
t=t.toUpperCase();return/^[A-Z]$/.test(t)?t:"";}
// The neighbour of cell j one step forward (d=1) or back (d=-1), or -1 at the edge.
function next(j,h,d){if(h){var c=j%C+d;return c>=0&&c<C?j+d:-1;}var r=Math.floor(j/C)+d;return r>=0&&r<R?j+d*C:-1;}
function run(j,h){var s=j,e=j,k;while((k=next(s,h,-1))>=0&&!black[k])s=k;while((k=next(e,h,1))>=0&&!black[k])e=k;
var list=[s];while(s!==e){s=next(s,h,1);list.push(s);}return list;}
function place(){if(cur<0)return;var d=cells[cur];inp.style.left=d.offsetLeft+"px";inp.style.top=d.offsetTop+"px";
inp.style.width=d.offsetWidth+"px";inp.style.height=d.offsetHeight+"px";}
function paint(){shown.forEach(function(j){cells[j].classList.remove("r","c");});
if(marked)marked.classList.remove("a");if(cur<0)return;
shown=run(cur,across);shown.forEach(function(j){cells[j].classList.add("r");});cells[cur].classList.add("c");
marked=(across?dh:dv)[across?Math.floor(cur/C):cur%C]||null;
if(marked){marked.classList.add("a");courante.innerHTML="";
courante.appendChild(el("b","",across?"HORIZONTALEMENT":"VERTICALEMENT"));
courante.appendChild(document.createTextNode(marked.textContent));}
place();}
function save(){try{localStorage.setItem(key,put.map(function(x){return x||".";}).join(""));}catch(e){}}
function set(j,ch){put[j]=ch;cells[j].textContent=ch;cells[j].classList.remove("f","v");}
function type(ch){if(cur<0)return;set(cur,ch);var j=next(cur,across,1);if(j>=0&&!black[j])cur=j;paint();save();}
function back(){if(cur<0)return;if(!put[cur]){var j=next(cur,across,-1);if(j<0||black[j])return;cur=j;}
set(cur,"");paint();save();}
function go(h,d){var j=cur;across=h;do j=next(j,h,d);while(j>=0&&black[j]);if(j>=0)cur=j;paint();}
function pick(j){if(j<0||black[j])return;
if(j===cur)across=!across;else if(run(j,across).length<2&&run(j,!across).length>1)across=!across;
cur=j;paint();inp.focus({preventScroll:true});}
function keys(e){if(e.ctrlKey||e.metaKey||e.altKey||cur<0)return;var k=e.key;
if(k==="ArrowLeft")go(true,-1);else if(k==="ArrowRight")go(true,1);
else if(k==="ArrowUp")go(false,-1);else if(k==="ArrowDown")go(false,1);
else if(k==="Backspace")back();else if(k==="Delete"){set(cur,"");save();}
else if(k===" "||k==="Enter"){across=!across;paint();}
else if(k.length===1){var ch=fold(k);if(ch)type(ch);}
else return;
e.preventDefault();}
inp.addEventListener("keydown",keys);
// Phones type through the input: a deletion or the last character typed.
inp.addEventListener("input",function(e){var t=Array.from(inp.value.trim());inp.value=" ";
if(e.inputType&&e.inputType.indexOf("delete")===0)back();else if(t.length){var ch=fold(t[t.length-1]);if(ch)type(ch);}});
inp.value=" ";
// Keys pressed anywhere else go to the grid, but Tab still moves the focus and a button
// keeps Space and Enter.
document.addEventListener("keydown",function(e){if(e.target===inp||cur<0||e.key==="Tab"||e.ctrlKey||e.metaKey||e.altKey)return;
if(e.target.tagName==="BUTTON"&&(e.key===" "||e.key==="Enter"))return;inp.focus({preventScroll:true});keys(e);});
g.addEventListener("click",function(e){if(e.target===inp)return pick(cur);var d=e.target.closest(".k");if(d)pick(+d.dataset.i);});
function lines(list,h){list.forEach(function(li,n){li.addEventListener("click",function(){
for(var k=0;k<(h?C:R);k++){var j=h?n*C+k:k*C+n;if(!black[j]){across=h;cur=j;paint();inp.focus({preventScroll:true});return;}}});});}
lines(dh,true);lines(dv,false);
// A grid published without its letters has nothing to check or show.
if(!sol.some(function(x){return x;}))["verifier","solution"].forEach(function(id){document.getElementById(id).hidden=true;});
document.getElementById("verifier").addEventListener("click",function(){var wrong=0,full=true;
for(var j=0;j<N;j++){if(!sol[j])continue;if(!put[j]){full=false;continue;}
if(put[j]!==sol[j]){cells[j].classList.add("f");wrong++;}}
etat.textContent=wrong?wrong+(wrong>1?" lettres fausses, marquées en rouge.":" lettre fausse, marquée en rouge.")
:full?"Bravo\u00a0! Toutes les lettres sont justes.":"Aucune lettre fausse pour l'instant.";});
document.getElementById("solution").addEventListener("click",function(){
if(!confirm("Afficher toute la solution\u00a0? Les lettres fausses seront remplacées."))return;
for(var j=0;j<N;j++)if(sol[j]&&put[j]!==sol[j]){set(j,sol[j]);cells[j].classList.add("v");}
save();etat.textContent="Voici la solution\u00a0: les lettres ajoutées sont en bleu.";});
document.getElementById("effacer").addEventListener("click",function(){
if(!confirm("Effacer toutes vos lettres\u00a0?"))return;for(var j=0;j<N;j++)if(!black[j])set(j,"");save();etat.textContent="";});
try{var s=localStorage.getItem(key);if(s&&s.length===N)for(i=0;i<N;i++)if(!black[i]&&/[A-Z]/.test(s[i]))set(i,s[i]);}catch(e){}
for(i=0;i<N&&black[i];i++);if(i<N){cur=i;paint();}
window.addEventListener("resize",place);
})();
)js";

} // namespace vorane::webpage::parts
